import { expect, test } from '@playwright/test';
import { moneyTotal } from '../src/ledger/totals';
import { formatTotal, parseDecimal, sumDecimals } from '../src/ui/grid/logic';

const rows = (...money: (string | null)[]) => money.map((each) => ({ money: each }));

const totals: { case: string; money: (string | null)[]; shown: string }[] = [
  { case: 'thousands and cents', money: ['1000', '234.5'], shown: '฿ 1,234.50 ' },
  { case: 'zero has no digit before the point', money: ['0'], shown: '฿ .00 ' },
  { case: 'below one', money: ['0.25', '0.5'], shown: '฿ .75 ' },
  { case: 'separators in the stored text', money: ['1,000,000.10', '2.20'], shown: '฿ 1,000,002.30 ' },
  { case: 'an empty amount counts as nothing', money: [null, '', '7'], shown: '฿ 7.00 ' },
  { case: 'deductions taken back', money: ['100', '-150.75'], shown: '฿ -50.75 ' },
  { case: 'rounded half away from zero only when shown', money: ['0.005', '0.005', '0.004'], shown: '฿ .01 ' },
  { case: 'beyond what a double holds exactly', money: ['90071992547409931.01', '0.01'], shown: '฿ 90,071,992,547,409,931.02 ' },
];

test('a money total reads "฿ #,###.00 " from the exact sum', () => {
  for (const { case: name, money, shown } of totals) expect(moneyTotal(rows(...money)), name).toBe(shown);
});

test('ten thousand rows of 0.01 total exactly 100.00', () => {
  const many = rows(...Array.from({ length: 10_000 }, () => '0.01'));
  expect(sumDecimals(many.map((row) => row.money))).toEqual({ units: 10_000n, scale: 2 });
  expect(moneyTotal(many)).toBe('฿ 100.00 ');
  // The same sum in floating point drifts off 100, which is why the total never uses it.
  expect(many.reduce((sum, row) => sum + Number(row.money), 0)).not.toBe(100);
});

test('decimals are read exactly or not at all', () => {
  expect(parseDecimal('-1,234.560')).toEqual({ units: -1234560n, scale: 3 });
  expect(parseDecimal('.5')).toEqual({ units: 5n, scale: 1 });
  expect(parseDecimal(12)).toEqual({ units: 12n, scale: 0 });
  for (const text of ['', '.', 'abc', '1.2.3', null]) expect(parseDecimal(text), String(text)).toBeNull();
  expect(formatTotal({ units: -5n, scale: 1 })).toBe('-.50');
});

test('a sum keeps the finest scale it was given, across amounts of every size', () => {
  const cases: { money: unknown[]; sum: { units: bigint; scale: number } }[] = [
    { money: ['1.5', '0.00001'], sum: { units: 150001n, scale: 5 } },
    { money: ['12', '3'], sum: { units: 15n, scale: 0 } },
    { money: ['-.5', '0.25', 2], sum: { units: 175n, scale: 2 } },
    { money: ['99999999999.9999', '99999999999.9999', '1'], sum: { units: 2000000000009998n, scale: 4 } },
    { money: ['123456789012.5', '1'], sum: { units: 1234567890135n, scale: 1 } },
    { money: [' 1,234.50 ', '+0.5', '-0', '1,2.3.4', 'x1'], sum: { units: 123500n, scale: 2 } },
  ];
  for (const { money, sum } of cases) expect(sumDecimals(money), money.join(' + ')).toEqual(sum);
});
