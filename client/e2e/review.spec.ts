import { expect, test, type APIRequestContext, type Page, type Response } from '@playwright/test';
import { readFile } from 'node:fs/promises';
import { rowsOfTable, type RowTable } from '../src/api/rowTable';
import { cents, drawnRows, grid, mainForm, openTab, otherClerk, pickedMonthKey, search, shareLoggedInWindow } from './support';
import { readSheet } from './xlsx';

// The review before payment on the demo data of group 01, against the server's other lists: the
// searched month against the month before, and the chart of the twelve months up to it.

const sharedWindow = shareLoggedInWindow('user1');
let page: Page;

type Row = Record<string, string | null>;

const pathOf = (response: Response) => new URL(response.url()).pathname;
const answerOf = (path: string) => page.waitForResponse((response) => pathOf(response) === path);


/** Hundredths as the screens show money: "#,##0.00". */
function money(value: bigint): string {
  const magnitude = value < 0n ? -value : value;
  const shown = `${(magnitude / 100n).toLocaleString('en-US')}.${String(magnitude % 100n).padStart(2, '0')}`;
  return value < 0n ? `-${shown}` : shown;
}

/** A workbook's number cell (a double as stored) in hundredths. */
const cellCents = (text: string) => BigInt(Math.round(Number(text) * 100));

const absolute = (value: bigint) => (value < 0n ? -value : value);

const thaiMonths = ['ม.ค.', 'ก.พ.', 'มี.ค.', 'เม.ย.', 'พ.ค.', 'มิ.ย.', 'ก.ค.', 'ส.ค.', 'ก.ย.', 'ต.ค.', 'พ.ย.', 'ธ.ค.'];

/** The twelve months up to `key`, as "ม.ค. 69". */
function monthLabels(key: string) {
  const last = Number(key.slice(0, 4)) * 12 + Number(key.slice(4)) - 1;
  return Array.from({ length: 12 }, (_, i) => {
    const index = last - 11 + i;
    return `${thaiMonths[index % 12]} ${String(Math.floor(index / 12) + 543).slice(2)}`;
  });
}

let clerk: APIRequestContext;

/** The group's monthly pivot of the month, read by the other clerk. */
const pivotRows = async (key: string) =>
  rowsOfTable<Row>((await (await clerk.get(`/api/documents/monthly?montid=${key}`)).json()) as RowTable);

let month: string;
// An item of no demo employee, added this month by the other clerk, so that one change stands
// out; taken out again at the end.
let added: { id: number; rowver: number } | null = null;
let addedTo: string;
// That employee's change without it: the demo's months differ by themselves (a fund's monthly
// amount moves with the month), so the change is what it was plus the amount added.
let changeBefore: bigint;

const reviewRows = async (key: string) =>
  rowsOfTable<Row>((await (await clerk.get(`/api/review/month?montid=${key}`)).json()) as RowTable);

test.beforeAll(async () => {
  page = sharedWindow();
  month = await pickedMonthKey(page);
  clerk = await otherClerk('user1');
  const rows = await pivotRows(month);
  addedTo = rows[0].code ?? '';
  changeBefore = cents((await reviewRows(month)).find((row) => row.code === addedTo)?.change);
  const saved = await clerk.post('/api/ledger/person/save', {
    data: { kind: 'income', values: { montid: month, code: addedTo, lcode: '129', money: '98765.43' } },
  });
  const { row } = (await saved.json()) as { row: { id: number; rowver: number } };
  added = row;
});

test.afterAll(async () => {
  if (added) await clerk.post('/api/ledger/person/delete', { data: { kind: 'income', ...added } });
  await clerk.dispose();
});

test('the month against the month before, largest change first; the threshold narrows it and the export holds what is shown', async () => {
  const listed = answerOf('/api/review/month');
  await openTab(page, 'MainForm', 'reviewTab');
  const answer = await listed;
  expect(new URL(answer.url()).searchParams.get('montid')).toBe(month);
  const rows = rowsOfTable<Row>((await answer.json()) as RowTable);
  expect(rows.length).toBeGreaterThan(1);

  // The titles in Thai; the server's order is the size of the change, and the grid keeps it.
  const titles = await grid(page, 'reviewGrid').locator('[data-testid^="title-"] .grid-title-text').allTextContents();
  expect(titles).toEqual([
    'รหัส',
    'ชื่อ-สกุล',
    'รายรับเดือนก่อน',
    'รายจ่ายเดือนก่อน',
    'สุทธิเดือนก่อน',
    'รายรับ',
    'รายจ่าย',
    'สุทธิ',
    'ผลต่าง (บาท)',
    'ผลต่าง (%)',
    'หมายเหตุ',
  ]);
  const sizes = rows.map((row) => absolute(cents(row.change)));
  expect(sizes).toEqual([...sizes].sort((a, b) => (a > b ? -1 : a < b ? 1 : 0)));
  expect(rows[0].code).toBe(addedTo);
  expect(cents(rows[0].change)).toBe(changeBefore + 9876543n);
  await expect(grid(page, 'reviewGrid').locator('.ag-row[row-index="0"] [col-id="code"]')).toHaveText(rows[0].code ?? '');
  const fields = ['code', 'net', 'priorNet', 'change', 'note'];
  const drawn = await drawnRows(page, 'reviewGrid', fields);
  expect(drawn.length).toBeGreaterThan(0);
  drawn.forEach((cells, i) => {
    const row = rows[i];
    expect(cells.code).toBe(row.code);
    expect(cells.change).toBe(money(cents(row.change)));
    // net = income - deductions, change = net - the month before's net
    expect(cents(row.net)).toBe(cents(row.income) - cents(row.deductions));
    expect(cents(row.change)).toBe(cents(row.net) - cents(row.priorNet));
    expect(cells.note).toBe(row.note ?? '');
  });
  expect(rows[0].note).toContain('เพิ่มรายการ');

  // Only changes above the typed amount; text that is no amount is said so and narrows nothing.
  const threshold = 100n;
  const above = rows.filter((row) => absolute(cents(row.change)) > threshold * 100n);
  expect(above.length).toBeGreaterThan(0);
  expect(above.length).toBeLessThan(rows.length);
  const box = page.getByTestId('reviewThreshold');
  await box.fill('abc');
  await expect(page.getByTestId('reviewTab-pane')).toContainText('กรุณาระบุจำนวนเงินเป็นตัวเลขไม่ติดลบ');
  await expect(page.getByTestId('reviewTab-pane')).toContainText(`${rows.length} จาก ${rows.length} คน`);
  await box.fill(String(threshold));
  await expect(page.getByTestId('reviewTab-pane')).toContainText(`${above.length} จาก ${rows.length} คน`);
  await expect
    .poll(async () => (await drawnRows(page, 'reviewGrid', ['code'])).map((row) => row.code))
    .toEqual(above.slice(0, drawn.length).map((row) => row.code));

  // The workbook: the shown rows in the shown order, amounts as numbers.
  const downloaded = page.waitForEvent('download');
  await page.getByTestId('reviewExport').click();
  const file = await downloaded;
  expect(file.suggestedFilename()).toBe('Export.xlsx');
  const sheet = readSheet(await readFile(await file.path()));
  await expect(page.getByTestId('busyMask')).toBeHidden();
  expect(sheet[1].map((cell) => cell.text)).toEqual(titles);
  const cells = sheet.slice(2);
  expect(cells.map((row) => row[0].text)).toEqual(above.map((row) => row.code));
  cells.forEach((row, i) => {
    expect(row[8].type).toBe('n');
    expect(cellCents(row[8].text)).toBe(cents(above[i].change));
    expect(cellCents(row[7].text)).toBe(cents(above[i].net));
  });
});

test('the chart: twelve Thai months, and the figures of the searched month are the database totals', async () => {
  const chart = page.getByTestId('reviewChart');
  await expect(chart.locator('.recharts-xAxis-tick-labels .recharts-cartesian-axis-tick-value')).toHaveText(monthLabels(month));

  // Choosing an item draws its line; Search reads the totals again.
  const read = answerOf('/api/review/totals');
  await page.getByTestId('reviewChartItem').click();
  await page.keyboard.type('101');
  await page.keyboard.press('Enter');
  const answer = await read;
  expect(new URL(answer.url()).searchParams.get('lcode')).toBe('101');
  await expect(chart.locator('.recharts-line')).toHaveCount(4);
  // The axis counts baht, and the lines run straight between months: their paths hold no curve.
  await expect(chart.locator('.recharts-label')).toHaveText('บาท');
  const paths = await chart.locator('.recharts-line-curve').evaluateAll((lines) => lines.map((line) => line.getAttribute('d') ?? ''));
  expect(paths).toHaveLength(4);
  for (const path of paths) expect(path).toMatch(/^M[^C]*$/);
  const readAgain = answerOf('/api/review/totals');
  const listedAgain = answerOf('/api/review/month');
  await search(page);
  await Promise.all([readAgain, listedAgain]);

  // The month's totals from the monthly pivot, another statement over the same rows.
  const rows = await pivotRows(month);
  const sum = (field: string) => rows.reduce((total, row) => total + cents(row[field]), 0n);
  const expected = [
    ['รายรับ', sum('totalincome')],
    ['รายจ่าย', sum('totaloutcome')],
    ['สุทธิ', sum('totals')],
    ['101 เงินเดือน', sum('101')],
  ] as const;

  // The last month's point: its tooltip lists every line's amount as money.
  await chart.locator('.recharts-line-dot').last().hover();
  const tooltip = chart.locator('.recharts-tooltip-wrapper');
  await expect(tooltip).toContainText(monthLabels(month)[11]);
  for (const [name, total] of expected) {
    await expect(tooltip.locator('.recharts-tooltip-item').filter({ hasText: name })).toHaveText(`${name} : ${money(total)}`);
  }
  await expect(mainForm(page)).toBeVisible();
});
