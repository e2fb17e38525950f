import { readFile } from 'node:fs/promises';
import { expect, test, type Page } from '@playwright/test';
import { columnTexts, drawnRows, filterBox, grid, openTab, pickedMonthKey, rowWith, shareLoggedInWindow } from './support';
import { readSheet } from './xlsx';

// The change history on the demo data of group 01: user1 changes employee 100001's salary (item
// 101, income) in this month and finds the change first in the history tab.

const sharedWindow = shareLoggedInWindow('user1');
let page: Page;
let thisMonth: string;
const fields = ['changed', 'username', 'actionName', 'employee', 'item', 'rowkey', 'montid', 'before', 'after'] as const;
const clerk = 'นางสาวพิมพ์ชนก ศรีสุข';

const historyRows = () => drawnRows(page, 'historyGrid', fields);
const listRead = () => page.waitForResponse((response) => new URL(response.url()).pathname === '/api/history');

/** Lists only this employee in the personnel register, which selects them. */
async function showEmployee(code: string) {
  await filterBox(page, 'UniDBGrid1', 'code').fill(code);
  await filterBox(page, 'UniDBGrid1', 'code').press('Enter');
  await expect.poll(() => columnTexts(page, 'UniDBGrid1', 'code')).toEqual([code]);
}

/** Picks the entry of a filter box whose shown text contains `typed`; null clears the box. */
async function choose(testId: string, typed: string | null) {
  const box = page.getByTestId(testId);
  const read = listRead();
  if (typed === null) {
    await box.hover();
    await box.locator('.ant-select-clear').click();
  } else {
    await box.click();
    await page.keyboard.type(typed);
    await page.keyboard.press('Enter');
  }
  await read;
}

/** "1,234.50" plus `cents`, shown the same way. */
function plusCents(shown: string, cents: number) {
  const total = BigInt(shown.replace(/[,.]/g, '')) + BigInt(cents);
  return `${(total / 100n).toLocaleString('en-US')}.${String(total % 100n).padStart(2, '0')}`;
}

test.beforeAll(async () => {
  page = sharedWindow();
  thisMonth = await pickedMonthKey(page);
  await showEmployee('100001');
});

test('a saved amount is the first record, as money with its user; the filters and the export follow', async () => {
  // The amount changed on the per-person tab, to a value no other record has.
  const salary = rowWith(page, 'UniDBGrid3', 'lookupLcode', 'เงินเดือน');
  const before = (await salary.locator('[col-id="money"]').textContent())!.trim();
  const after = plusCents(before, 37);
  await salary.click();
  await page.getByTestId('UniDBNavigator2-edit').click();
  await grid(page, 'UniDBGrid3').getByTestId('editor-money').fill(after.replace(/,/g, ''));
  await grid(page, 'UniDBGrid3').getByTestId('editor-money').press('Enter');
  await expect(rowWith(page, 'UniDBGrid3', 'money', after)).toHaveCount(1);

  const opened = listRead();
  await openTab(page, 'MainForm', 'historyTab');
  await opened;
  await expect.poll(async () => (await historyRows())[0]?.after).toBe(`จำนวนเงิน: ${after}`);
  const [first] = await historyRows();
  expect(first).toMatchObject({
    username: clerk,
    actionName: 'บันทึกรายการเงิน',
    // The month as the pickers show it, the employee and the item by code and name.
    montid: `${thisMonth.slice(4)}/${Number(thisMonth.slice(0, 4)) + 543}`,
    employee: expect.stringMatching(/^100001 \S/) as unknown as string,
    item: '101 เงินเดือน',
    before: `จำนวนเงิน: ${before}`,
  });
  expect(first.changed).toMatch(/^\d{2}\/\d{2}\/25\d{2} \d{2}:\d{2}:\d{2}$/);
  const ours = (rows: Awaited<ReturnType<typeof historyRows>>) => rows.some((row) => row.after === `จำนวนเงิน: ${after}`);

  // The employee box: the change is 100001's, not 100002's.
  await choose('historyEmployee', '100002');
  await expect.poll(async () => ours(await historyRows())).toBe(false);
  await choose('historyEmployee', '100001');
  await expect.poll(async () => (await historyRows())[0]?.after).toBe(`จำนวนเงิน: ${after}`);
  await choose('historyEmployee', null);

  // Following the register's selection: the box shows the selected employee and the list narrows with it.
  const followed = listRead();
  await page.getByTestId('historyFollow').click();
  await followed;
  await expect(page.getByTestId('historyEmployee')).toContainText('100001');
  await expect.poll(async () => (await historyRows())[0]?.after).toBe(`จำนวนเงิน: ${after}`);
  await showEmployee('100002');
  await expect.poll(async () => ours(await historyRows())).toBe(false);
  await expect(page.getByTestId('historyEmployee')).toContainText('100002');
  await showEmployee('100001');
  await expect.poll(async () => (await historyRows())[0]?.after).toBe(`จำนวนเงิน: ${after}`);

  // The item and action boxes narrow as well; the export holds the rows the grid shows.
  await choose('historyItem', '101');
  await choose('historyAction', 'บันทึกรายการเงิน');
  await expect.poll(async () => new Set((await historyRows()).map((row) => row.actionName))).toEqual(new Set(['บันทึกรายการเงิน']));
  const shown = await historyRows();
  expect(shown[0].after).toBe(`จำนวนเงิน: ${after}`);
  const downloaded = page.waitForEvent('download');
  await page.getByTestId('historyExport').click();
  const file = await downloaded;
  expect(file.suggestedFilename()).toBe('Export.xlsx');
  const sheet = readSheet(await readFile(await file.path()));
  expect(sheet[1].map((cell) => cell.text)).toEqual(['เวลา', 'ผู้แก้ไข', 'การแก้ไข', 'บุคลากร', 'รายการ', 'รหัส', 'ปี เดือน', 'ก่อน', 'หลัง']);
  expect(sheet.slice(2).map((row) => row.map((cell) => cell.text))).toEqual(shown.map((row) => fields.map((field) => row[field])));
});

test('Refresh reads again what another change added', async () => {
  // Put back as it was, on the per-person tab; the history shows it after Refresh.
  await page.getByTestId('historyFollow').click();
  const salary = rowWith(page, 'UniDBGrid3', 'lookupLcode', 'เงินเดือน');
  await openTab(page, 'MainForm', 'UniTabSheet2');
  const now = (await salary.locator('[col-id="money"]').textContent())!.trim();
  const restored = plusCents(now, -37);
  await salary.click();
  await page.getByTestId('UniDBNavigator2-edit').click();
  await grid(page, 'UniDBGrid3').getByTestId('editor-money').fill(restored.replace(/,/g, ''));
  await grid(page, 'UniDBGrid3').getByTestId('editor-money').press('Enter');
  await expect(rowWith(page, 'UniDBGrid3', 'money', restored)).toHaveCount(1);
  await openTab(page, 'MainForm', 'historyTab');
  const read = listRead();
  await page.getByTestId('historyRefresh').click();
  await read;
  await expect.poll(async () => (await historyRows())[0]).toMatchObject({ before: `จำนวนเงิน: ${now}`, after: `จำนวนเงิน: ${restored}` });
});
