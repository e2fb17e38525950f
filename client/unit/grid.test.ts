import { expect, test } from '@playwright/test';
import {
  cellPasses,
  compareCells,
  filterOf,
  formatAmount,
  moveTarget,
  sortAfterClick,
  type ColumnKind,
  type Move,
  type SortKey,
} from '../src/ui/grid/logic';

const filterCases: { case: string; kind: ColumnKind; cell: unknown; value: string; passes: boolean }[] = [
  { case: 'text contains, any case', kind: 'text', cell: 'Somchai Jaidee', value: 'JAI', passes: true },
  { case: 'Thai text in the middle', kind: 'text', cell: 'นายสมชาย ใจดี', value: 'สมชาย', passes: true },
  { case: 'the value is trimmed', kind: 'text', cell: 'A100', value: '  100 ', passes: true },
  { case: 'text that is not there', kind: 'text', cell: 'A100', value: '200', passes: false },
  { case: 'a null never passes', kind: 'text', cell: null, value: 'a', passes: false },
  { case: 'blanks only keep a cell that holds something', kind: 'text', cell: 'x', value: '   ', passes: true },
  { case: 'blanks only drop an empty cell', kind: 'text', cell: '', value: ' ', passes: false },
  { case: 'blanks only drop a null', kind: 'text', cell: null, value: ' ', passes: false },
  { case: 'like-pattern characters are plain', kind: 'text', cell: 'ab', value: '%', passes: false },
  { case: 'an amount by its digits', kind: 'amount', cell: '1250.50', value: '250.5', passes: true },
  { case: 'a number by its digits', kind: 'number', cell: 12, value: '2', passes: true },
  { case: 'flag yes keeps true', kind: 'flag', cell: true, value: 'yes', passes: true },
  { case: 'flag yes drops false', kind: 'flag', cell: false, value: 'yes', passes: false },
  { case: 'flag no keeps false', kind: 'flag', cell: false, value: 'no', passes: true },
  { case: 'flag no drops a null', kind: 'flag', cell: null, value: 'no', passes: false },
];

test('a cell passes its header box by the column kind', () => {
  for (const { case: name, kind, cell, value, passes } of filterCases) {
    expect(cellPasses(kind, cell, value), name).toBe(passes);
  }
});

test('an emptied box stands for no condition, blanks still for one', () => {
  expect(filterOf('code', '')).toBeNull();
  expect(filterOf('code', '  ')).toEqual({ field: 'code', value: '  ' });
  expect(filterOf('name', 'ab')).toEqual({ field: 'name', value: 'ab' });
});

const sortOf = (model: SortKey[], kind: ColumnKind, values: unknown[]) =>
  [...values].sort((a, b) => compareCells(kind, a, b) * (model[0]?.dir === 'desc' ? -1 : 1));

test('cells compare by their kind, empty first', () => {
  const asc: SortKey[] = [{ field: 'x', dir: 'asc' }];
  expect(sortOf(asc, 'text', ['9', '10', null, '1'])).toEqual([null, '1', '10', '9']);
  expect(sortOf(asc, 'amount', ['1,000.00', '99.50', '-5', null])).toEqual([null, '-5', '99.50', '1,000.00']);
  expect(sortOf(asc, 'number', [10, 9, 100])).toEqual([9, 10, 100]);
  expect(sortOf(asc, 'flag', [true, null, false])).toEqual([null, false, true]);
});

const clicks: { case: string; before: SortKey[]; click: string; after: SortKey[] }[] = [
  { case: 'the first click sorts ascending', before: [], click: 'a', after: [{ field: 'a', dir: 'asc' }] },
  { case: 'the first key clicked again reverses', before: [{ field: 'a', dir: 'asc' }], click: 'a', after: [{ field: 'a', dir: 'desc' }] },
  { case: 'and back again', before: [{ field: 'a', dir: 'desc' }], click: 'a', after: [{ field: 'a', dir: 'asc' }] },
  {
    case: 'another title goes first, the earlier keys follow',
    before: [{ field: 'a', dir: 'desc' }, { field: 'b', dir: 'asc' }],
    click: 'c',
    after: [{ field: 'c', dir: 'asc' }, { field: 'a', dir: 'desc' }, { field: 'b', dir: 'asc' }],
  },
  {
    case: 'a later key moves to the front ascending, once',
    before: [{ field: 'a', dir: 'asc' }, { field: 'b', dir: 'desc' }, { field: 'c', dir: 'asc' }],
    click: 'b',
    after: [{ field: 'b', dir: 'asc' }, { field: 'a', dir: 'asc' }, { field: 'c', dir: 'asc' }],
  },
  {
    case: 'reversing the first key keeps the others',
    before: [{ field: 'b', dir: 'asc' }, { field: 'a', dir: 'asc' }],
    click: 'b',
    after: [{ field: 'b', dir: 'desc' }, { field: 'a', dir: 'asc' }],
  },
];

test('a click on a title makes it the first sort key', () => {
  for (const { case: name, before, click, after } of clicks) {
    expect(sortAfterClick(before, click), name).toEqual(after);
  }
});

const amounts: [unknown, string][] = [
  ['0', '0.00'],
  ['1234567.5', '1,234,567.50'],
  ['1234.565', '1,234.57'],
  ['-1234.565', '-1,234.57'],
  ['999.995', '1,000.00'],
  ['-0.001', '0.00'],
  ['.5', '0.50'],
  ['12', '12.00'],
  ['1,000', '1,000.00'],
  ['90071992547409931.01', '90,071,992,547,409,931.01'],
  [null, ''],
  ['', ''],
  ['abc', 'abc'],
];

test('amounts show as #,##0.00 from their decimal text', () => {
  for (const [value, shown] of amounts) {
    expect(formatAmount(value), String(value)).toBe(shown);
  }
});

const moves: { from: number; count: number; move: Move; to: number }[] = [
  { from: 3, count: 10, move: 'first', to: 0 },
  { from: 3, count: 10, move: 'prior', to: 2 },
  { from: 0, count: 10, move: 'prior', to: 0 },
  { from: 3, count: 10, move: 'next', to: 4 },
  { from: 9, count: 10, move: 'next', to: 9 },
  { from: 3, count: 10, move: 'last', to: 9 },
  { from: -1, count: 10, move: 'next', to: 0 },
  { from: -1, count: 10, move: 'last', to: 9 },
  { from: -1, count: 0, move: 'first', to: -1 },
];

test('navigator moves stay within the rows shown', () => {
  for (const { from, count, move, to } of moves) {
    expect(moveTarget(from, count, move), `${move} from ${from} of ${count}`).toBe(to);
  }
});
