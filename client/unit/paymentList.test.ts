import { expect, test } from '@playwright/test';
import type { MonthKey } from '../src/api';
import { createPaymentList } from '../src/ledger/paymentList';

interface Row {
  id: number;
  money: string;
}

/** A list over reads that answer only when told, in any order. */
function listOverPendingReads() {
  const reads: { owner: string; month: string; answer: (rows: Row[]) => void }[] = [];
  const list = createPaymentList<Row>(
    (owner, month) => new Promise((resolve) => reads.push({ owner, month, answer: (rows) => resolve({ rows }) })),
  );
  return { list, reads };
}

const month = (key: string) => key as MonthKey;

test('a list reads nothing before the first Search, then follows its owner in the searched month', async () => {
  const { list, reads } = listOverPendingReads();
  await list.follow('100001');
  expect(reads).toHaveLength(0);

  const searched = list.load('100001', month('202601'));
  expect(list.state.get()).toMatchObject({ loading: true, owner: '100001', month: '202601' });
  reads[0].answer([{ id: 1, money: '10.00' }]);
  await searched;
  expect(list.state.get()).toEqual({ rows: [{ id: 1, money: '10.00' }], loading: false, owner: '100001', month: '202601' });

  await list.follow('100001');
  expect(reads).toHaveLength(1);
  const followed = list.follow('100002');
  expect(reads[1]).toMatchObject({ owner: '100002', month: '202601' });
  // Another owner's rows never show under the new one while it is read.
  expect(list.state.get().rows).toEqual([]);
  reads[1].answer([]);
  await followed;
});

test('only the latest read is shown, whatever order the answers come in', async () => {
  const { list, reads } = listOverPendingReads();
  const first = list.load('100001', month('202601'));
  const second = list.follow('100002');
  reads[1].answer([{ id: 2, money: '2.00' }]);
  await second;
  reads[0].answer([{ id: 1, money: '1.00' }]);
  await first;
  expect(list.state.get()).toEqual({ rows: [{ id: 2, money: '2.00' }], loading: false, owner: '100002', month: '202601' });
});

test('no owner means no rows and no read; a row read again replaces its old self', async () => {
  const { list, reads } = listOverPendingReads();
  const loaded = list.load('101', month('202601'));
  reads[0].answer([
    { id: 1, money: '1.00' },
    { id: 2, money: '2.00' },
  ]);
  await loaded;
  list.replace({ id: 2, money: '3.00' });
  expect(list.state.get().rows).toEqual([
    { id: 1, money: '1.00' },
    { id: 2, money: '3.00' },
  ]);
  await list.follow(null);
  expect(reads).toHaveLength(1);
  expect(list.state.get()).toEqual({ rows: [], loading: false, owner: null, month: '202601' });
});
