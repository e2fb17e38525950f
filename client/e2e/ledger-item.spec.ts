import { expect, test, type Page } from '@playwright/test';
import { readFile } from 'node:fs/promises';
import {
  acknowledgeBox,
  columnTexts,
  drawnRows,
  expectedTotal,
  filterBox,
  grid,
  mainForm,
  monthKeyBefore,
  msgbox,
  openTab,
  pickChoice,
  pickedMonthKey,
  pickMonthBack,
  rowWith,
  search,
  shareLoggedInWindow,
} from './support';
import { readSheet } from './xlsx';

// The per-item tab on the demo data of group 01: every employee is paid item 101 ("เงินเดือน")
// every month; this month's rows may be changed, last month's may not.

const sharedWindow = shareLoggedInWindow('user1');
let page: Page;
let thisMonth: string;

const id = 'UniDBGrid5';
const fields = ['montid', 'DEPNAME', 'sortby', 'code', 'LookupName', 'money'];
const button = (name: string) => page.getByTestId(`UniDBNavigator3-${name}`);
const editor = (field: string) => grid(page, id).getByTestId(field);
const totalCell = (field: string) => grid(page, id).getByTestId('totals').locator(`[col-id="${field}"]`);

async function showCodes(value: string) {
  await filterBox(page, id, 'code').fill(value);
}

test.beforeAll(async () => {
  page = sharedWindow();
  thisMonth = await pickedMonthKey(page);
  // Choosing an item in the catalogue brings the per-item tab to the front.
  await openTab(page, 'MainForm', 'UniTabSheet5');
  await rowWith(page, 'UniDBGrid2', 'lcode', '101').click();
  await expect(mainForm(page).getByTestId('UniTabSheet7-pane')).toBeVisible();
  await expect(mainForm(page).getByTestId('UniDBEdit9')).toHaveValue('เงินเดือน');
  await expect(grid(page, id).locator('.ag-grid-scrolling-container .ag-row').first()).toBeVisible();
});

test.afterEach(async () => {
  await showCodes('');
});

test('the selected item of the searched month: titles, rows and the totals row', async () => {
  await expect(mainForm(page).getByTestId('UniDBEdit9')).toHaveValue('เงินเดือน');
  await expect(mainForm(page).getByTestId('UniDBEdit9')).toHaveAttribute('readonly', '');
  const titles = grid(page, id).locator('[data-testid^="title-"] .grid-title-text');
  expect(await titles.allTextContents()).toEqual(['ปี เดือน', 'หน่วยงาน', 'ลำดับ', 'รหัส', 'บุคลากร', 'จำนวนเงิน']);
  const rows = await drawnRows(page, id, fields);
  expect(rows.length).toBeGreaterThan(1);
  for (const row of rows) {
    expect(row.montid).toBe(thisMonth);
    expect(row.LookupName).not.toBe('');
  }
  await expect(totalCell('LookupName')).toHaveText('รวมจำนวนเงิน: ');
  await expect(totalCell('money')).toHaveText(/^฿ [\d,]*\.\d\d $/);
});

test('a box filters its column anywhere, and the totals count the rows left', async () => {
  await showCodes('10000');
  await expect.poll(async () => (await columnTexts(page, id, 'code')).every((code) => code.includes('10000'))).toBe(true);
  const shown = await columnTexts(page, id, 'code');
  expect(shown.length).toBeGreaterThan(1);
  await expect(totalCell('money')).toHaveText(expectedTotal(await columnTexts(page, id, 'money')));
  await showCodes('no such code');
  await expect(grid(page, id).locator('.ag-grid-scrolling-container .ag-row')).toHaveCount(0);
  await expect(totalCell('money')).toHaveText('');
  // Nothing shown, nothing selected: no hidden row can be changed.
  await expect(button('edit')).toBeDisabled();
  await expect(button('delete')).toBeDisabled();
});

test('ปี เดือน neither sorts nor filters', async () => {
  await showCodes('10000');
  const before = await columnTexts(page, id, 'code');
  await grid(page, id).getByTestId('title-montid').click();
  expect(await columnTexts(page, id, 'code')).toEqual(before);
  await expect(filterBox(page, id, 'montid')).toHaveAttribute('readonly', '');
});

test('insert takes the picked month and the item; the list is read again after the save', async () => {
  await showCodes('100003');
  const name = (await columnTexts(page, id, 'LookupName'))[0];
  await button('insert').click();
  await expect(grid(page, id).locator('.ag-grid-pinned-top-rows .ag-cell[col-id="montid"]')).toHaveText(thisMonth);
  await pickChoice(page, editor('UniDBLookupComboBox8'), name);
  await expect(editor('UniDBLookupComboBox8')).toContainText(name);
  await editor('editor-money').fill('7,654.32');
  const listRead = page.waitForResponse((response) => new URL(response.url()).pathname === '/api/ledger/item');
  await grid(page, id).getByTestId('rowEditor-update').click();
  await listRead;
  const added = rowWith(page, id, 'money', '7,654.32');
  await expect(added.locator('[col-id="code"]')).toHaveText('100003');
  await expect(added.locator('[col-id="LookupName"]')).toHaveText(name);
  await expect(added.locator('[col-id="DEPNAME"]')).not.toHaveText('');
});

test('edit reads the row again; Enter saves', async () => {
  await showCodes('100003');
  await rowWith(page, id, 'money', '7,654.32').click();
  const readAgain = page.waitForRequest((request) => new URL(request.url()).pathname === '/api/ledger/item/row');
  await button('edit').click();
  await readAgain;
  await editor('editor-money').fill('7654.33');
  await editor('editor-money').press('Enter');
  await expect(rowWith(page, id, 'money', '7,654.33')).toHaveCount(1);
});

const refusals: { case: string; employee: boolean; money: string; text: string }[] = [
  { case: 'no employee', employee: false, money: '5', text: 'กรุณาระบุชื่อบุคลากร' },
  { case: 'no amount', employee: true, money: '', text: 'กรุณาระบุจำนวนเงิน' },
];

for (const refusal of refusals) {
  test(`a save is refused for ${refusal.case}; the editor keeps what was typed`, async () => {
    await showCodes('100003');
    const name = (await columnTexts(page, id, 'LookupName'))[0];
    await button('insert').click();
    if (refusal.employee) await pickChoice(page, editor('UniDBLookupComboBox8'), name);
    await editor('editor-money').fill(refusal.money);
    await button('post').click();
    await acknowledgeBox(page, refusal.text);
    await expect(editor('editor-money')).toHaveValue(refusal.money);
    await button('cancel').click();
    await expect(grid(page, id).getByTestId('rowEditor')).toBeHidden();
  });
}

test('delete asks "Delete record?": No keeps the row, Yes deletes it', async () => {
  await showCodes('100003');
  await rowWith(page, id, 'money', '7,654.33').click();
  await button('delete').click();
  await expect(msgbox(page).getByTestId('msgboxText')).toHaveText('Delete record?');
  await msgbox(page).getByRole('button', { name: 'No', exact: true }).click();
  await expect(rowWith(page, id, 'money', '7,654.33')).toHaveCount(1);
  await button('delete').click();
  await msgbox(page).getByRole('button', { name: 'Yes', exact: true }).click();
  await expect(rowWith(page, id, 'money', '7,654.33')).toHaveCount(0);
});

test('the export holds the rows as the grid shows them, filtered and sorted', async () => {
  await showCodes('10000');
  await grid(page, id).getByTestId('title-code').click();
  await grid(page, id).getByTestId('title-code').click();
  await expect.poll(async () => (await columnTexts(page, id, 'code')).slice(0, 2)).toEqual(['100009', '100008']);
  const shown = await drawnRows(page, id, fields);

  const downloaded = page.waitForEvent('download');
  await page.getByTestId('UniBitBtn10').click();
  const file = await downloaded;
  expect(file.suggestedFilename()).toBe('Export.xlsx');
  const sheet = readSheet(await readFile(await file.path()));
  expect(sheet[1].map((cell) => cell.text)).toEqual(['ปี เดือน', 'หน่วยงาน', 'ลำดับ', 'รหัส', 'บุคลากร', 'จำนวนเงิน']);
  const exported = sheet.slice(2).map((row) => row.map((cell) => cell.text));
  expect(exported.map((row) => row[3])).toEqual(shown.map((row) => row.code));
  expect(exported.map((row) => row[4])).toEqual(shown.map((row) => row.LookupName));
  expect(exported.map((row) => Number(row[5]))).toEqual(shown.map((row) => Number(row.money.replace(/,/g, ''))));
});

test('the copy button opens its window', async () => {
  await page.getByTestId('UniBitBtn9').hover();
  await expect(page.getByRole('tooltip')).toHaveText('คัดลอกข้อมูล');
  await page.getByTestId('UniBitBtn9').click();
  await expect(page.getByTestId('ufrmPopupCaption')).toHaveText('  จัดการข้อมูล');
  // Not modal: the grid still answers.
  await showCodes('100003');
  await page.getByTestId('ufrmPopupClose').click();
  await expect(page.getByTestId('ufrmPopup')).toHaveCount(0);
});

test('last month, once searched, is shown but may be neither added to, changed nor deleted', async () => {
  // Three refused changes and two searches: more steps than the usual budget allows on a busy machine.
  test.slow();
  const lastMonth = monthKeyBefore(thisMonth, 1);
  await pickMonthBack(page, 1);
  await search(page);
  await showCodes('100003');
  await expect.poll(() => columnTexts(page, id, 'montid')).toEqual([lastMonth]);
  const name = (await columnTexts(page, id, 'LookupName'))[0];

  await button('insert').click();
  await pickChoice(page, editor('UniDBLookupComboBox8'), name);
  await editor('editor-money').fill('5');
  await button('post').click();
  await acknowledgeBox(page, 'ไม่อนุญาตให้ปรับข้อมูล');
  await button('cancel').click();

  await rowWith(page, id, 'code', '100003').click();
  await button('edit').click();
  await editor('editor-money').fill('5');
  await button('post').click();
  await acknowledgeBox(page, 'ไม่อนุญาตให้ปรับข้อมูล');
  await button('cancel').click();

  await button('delete').click();
  await msgbox(page).getByRole('button', { name: 'Yes', exact: true }).click();
  await acknowledgeBox(page, 'ไม่อนุญาตให้ลบข้อมูล');
  await expect(rowWith(page, id, 'code', '100003')).toHaveCount(1);

  await pickMonthBack(page, -1);
  await search(page);
  await expect.poll(() => columnTexts(page, id, 'montid')).toEqual([thisMonth]);
});
