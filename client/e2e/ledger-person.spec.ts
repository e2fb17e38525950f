import { expect, test, type Page } from '@playwright/test';
import { rowsOfTable, type RowTable } from '../src/api/rowTable';
import {
  acknowledgeBox,
  columnTexts,
  expectedTotal,
  filterBox,
  grid,
  mainForm,
  monthKeyBefore,
  msgbox,
  otherClerk,
  pickChoice,
  pickedMonthKey,
  pickMonthBack,
  rowWith,
  search,
  shareLoggedInWindow,
} from './support';

// The per-person tab on the demo data of group 01: employee 100001 is paid item 101 (income) and
// 209 (deduction) every month; this month's rows may be changed, last month's may not.

const sharedWindow = shareLoggedInWindow('user1');
let page: Page;
let thisMonth: string;
const employee = '100001';

const income = { grid: 'UniDBGrid3', navigator: 'UniDBNavigator2', picker: 'UniDBLookupComboBox3' };
const deduction = { grid: 'UniDBGrid4', navigator: 'UniDBNavigator4', picker: 'UniDBLookupComboBox4' };
type Half = typeof income;

const button = (half: Half, name: string) => page.getByTestId(`${half.navigator}-${name}`);
const editor = (half: Half, field: string) => grid(page, half.grid).getByTestId(field === 'lcode' ? half.picker : `editor-${field}`);
const totalCell = (half: Half, field: string) => grid(page, half.grid).getByTestId('totals').locator(`[col-id="${field}"]`);
const rowsShown = (half: Half) => grid(page, half.grid).locator('.ag-grid-scrolling-container .ag-row');

test.beforeAll(async () => {
  page = sharedWindow();
  thisMonth = await pickedMonthKey(page);
  // Only employee 100001 listed and selected; the ledger lists follow the selection.
  await filterBox(page, 'UniDBGrid1', 'code').fill(employee);
  await filterBox(page, 'UniDBGrid1', 'code').press('Enter');
  await expect.poll(() => columnTexts(page, 'UniDBGrid1', 'code')).toEqual([employee]);
});

test('the selected employee and the searched month: titles, item names and exact totals', async () => {
  const name = await rowWith(page, 'UniDBGrid1', 'code', employee).locator('[col-id="name"]').textContent();
  await expect(mainForm(page).getByTestId('UniDBEdit8')).toHaveValue(name ?? '');
  await expect(mainForm(page).getByTestId('UniDBEdit8')).toHaveAttribute('readonly', '');
  for (const [half, itemTitle, label, itemName] of [
    [income, 'รายการรายได้', 'รวมรายได้: ', 'เงินเดือน'],
    [deduction, 'รายการหัก', 'รวมเงินหัก: ', 'กองทุนบำเหน็จบำนาญข้าราชการ'],
  ] as const) {
    const titles = grid(page, half.grid).locator('[data-testid^="title-"] .grid-title-text');
    expect(await titles.allTextContents()).toEqual(['ปี เดือน', itemTitle, ' จำนวนเงิน']);
    await expect(rowWith(page, half.grid, 'lookupLcode', itemName)).toHaveCount(1);
    expect(new Set(await columnTexts(page, half.grid, 'montid'))).toEqual(new Set([thisMonth]));
    await expect(totalCell(half, 'lookupLcode')).toHaveText(label);
    await expect(totalCell(half, 'money')).toHaveText(expectedTotal(await columnTexts(page, half.grid, 'money')));
  }
});

test('the splitter between income and deductions moves', async () => {
  const incomeGrid = grid(page, income.grid);
  const widthBefore = (await incomeGrid.boundingBox())!.width;
  const box = (await mainForm(page).locator('.ledger-split > .ant-splitter-bar .ant-splitter-bar-dragger').boundingBox())!;
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.mouse.move(box.x + 100, box.y + box.height / 2, { steps: 5 });
  await page.mouse.up();
  await expect.poll(async () => (await incomeGrid.boundingBox())!.width).toBeGreaterThan(widthBefore + 50);
});

test('insert takes the picked month and the employee; Update saves and the totals follow', async () => {
  const before = await columnTexts(page, income.grid, 'money');
  await button(income, 'insert').click();
  await expect(editor(income, 'montid')).toHaveValue(thisMonth);
  // The income picker finds and shows item names.
  await pickChoice(page, editor(income, 'lcode'), 'อื่น 130');
  await expect(editor(income, 'lcode')).toContainText('รายรับอื่น 130');
  await editor(income, 'money').fill('4,321.09');
  await grid(page, income.grid).getByTestId('rowEditor-update').click();
  const added = rowWith(page, income.grid, 'money', '4,321.09');
  await expect(added).toContainText('รายรับอื่น 130');
  await expect(added.locator('[col-id="montid"]')).toHaveText(thisMonth);
  await expect(totalCell(income, 'money')).toHaveText(expectedTotal([...before, '4,321.09']));
});

test('a row saved into another month stays in view until the list is read again', async () => {
  const [year, month] = [Number(thisMonth.slice(0, 4)), Number(thisMonth.slice(4))];
  const nextMonth = month === 12 ? `${year + 1}01` : `${year}${String(month + 1).padStart(2, '0')}`;
  await button(income, 'insert').click();
  await editor(income, 'montid').fill(nextMonth);
  await pickChoice(page, editor(income, 'lcode'), 'อื่น 130');
  await editor(income, 'money').fill('7,654.32');
  await grid(page, income.grid).getByTestId('rowEditor-update').click();
  const kept = rowWith(page, income.grid, 'money', '7,654.32');
  await expect(kept.locator('[col-id="montid"]')).toHaveText(nextMonth);
  // Still there after another row's save reads the list again.
  await rowWith(page, income.grid, 'money', '4,321.09').click();
  await button(income, 'edit').click();
  await button(income, 'post').click();
  await expect(grid(page, income.grid).getByTestId('rowEditor')).toBeHidden();
  await expect(kept).toHaveCount(1);
  // Deleted while in view, it goes; Refresh reads only the searched month.
  await kept.click();
  await button(income, 'delete').click();
  await msgbox(page).getByRole('button', { name: 'Yes', exact: true }).click();
  await expect(kept).toHaveCount(0);
  await button(income, 'refresh').click();
  expect(new Set(await columnTexts(page, income.grid, 'montid'))).toEqual(new Set([thisMonth]));
});

test('edit reads the row again, and the navigator posts like the editor', async () => {
  await rowWith(page, income.grid, 'money', '4,321.09').click();
  const readAgain = page.waitForRequest((request) => new URL(request.url()).pathname === '/api/ledger/person/row');
  await button(income, 'edit').click();
  await readAgain;
  await expect(editor(income, 'money')).toHaveValue('4321.09');
  await expect(button(income, 'insert')).toBeDisabled();
  await editor(income, 'money').fill('4321.10');
  await button(income, 'post').click();
  await expect(rowWith(page, income.grid, 'money', '4,321.10')).toHaveCount(1);
  await expect(grid(page, income.grid).getByTestId('rowEditor')).toBeHidden();
});

test('a row another clerk saved meanwhile is refused with a box; the editor keeps what was typed', async () => {
  await rowWith(page, income.grid, 'money', '4,321.10').click();
  await button(income, 'edit').click();
  await expect(editor(income, 'money')).toHaveValue('4321.1');
  await editor(income, 'money').fill('1111.11');

  // The other clerk of the group saves the same row first.
  const other = await otherClerk('admin');
  try {
    const listed = await other.get(`/api/ledger/person?kind=income&code=${employee}&montid=${thisMonth}`);
    type Listed = { id: number; rowver: number; montid: string; lcode: string; money: string };
    const rows = rowsOfTable<Listed>((await listed.json()) as RowTable);
    const theirs = rows.find((row) => row.money === '4321.1');
    expect(theirs).toBeDefined();
    const values = { montid: theirs?.montid, code: employee, lcode: theirs?.lcode, money: '2222.22' };
    const saved = await other.post('/api/ledger/person/save', {
      data: { kind: 'income', id: theirs?.id, rowver: theirs?.rowver, values },
    });
    expect(((await saved.json()) as { failed?: boolean }).failed).toBeUndefined();
  } finally {
    await other.dispose();
  }

  await button(income, 'post').click();
  await acknowledgeBox(page, 'ข้อมูลนี้ถูกผู้อื่นแก้ไขไปแล้ว กรุณาเรียกข้อมูลใหม่ก่อนแก้ไขอีกครั้ง');
  await expect(editor(income, 'money')).toHaveValue('1111.11');
  await button(income, 'cancel').click();
  await button(income, 'refresh').click();
  await expect(rowWith(page, income.grid, 'money', '2,222.22')).toHaveCount(1);

  // From a fresh read the clerk's own change goes through.
  await rowWith(page, income.grid, 'money', '2,222.22').click();
  await button(income, 'edit').click();
  await editor(income, 'money').fill('4321.10');
  await button(income, 'post').click();
  await expect(rowWith(page, income.grid, 'money', '4,321.10')).toHaveCount(1);
});

// Each rule's box; the editor stays open with what was typed, and Cancel drops it.
const refusals: { case: string; half: Half; montid?: string; item?: string | null; money: string; text: string }[] = [
  { case: 'the month 244212', half: income, montid: '244212', item: 'อื่น 129', money: '1', text: 'กรุณาตรวจสอบปีเดือน' },
  { case: 'no amount', half: income, item: 'อื่น 129', money: '', text: 'กรุณาระบุจำนวนเงิน' },
  { case: 'no item', half: deduction, item: null, money: '5', text: 'กรุณาระบุรายการ' },
  { case: 'a past month', half: deduction, montid: 'last', item: '250', money: '5', text: 'ไม่อนุญาตให้ปรับข้อมูล' },
];

for (const refusal of refusals) {
  test(`a save is refused for ${refusal.case}`, async () => {
    const { half } = refusal;
    const count = await rowsShown(half).count();
    await button(half, 'insert').click();
    const montid = refusal.montid === 'last' ? monthKeyBefore(thisMonth, 1) : (refusal.montid ?? thisMonth);
    await editor(half, 'montid').fill(montid);
    if (refusal.item) await pickChoice(page, editor(half, 'lcode'), refusal.item);
    await editor(half, 'money').fill(refusal.money);
    await button(half, 'post').click();
    await acknowledgeBox(page, refusal.text);
    await expect(editor(half, 'montid')).toHaveValue(montid);
    await expect(editor(half, 'money')).toHaveValue(refusal.money);
    await button(half, 'cancel').click();
    await expect(grid(page, half.grid).getByTestId('rowEditor')).toBeHidden();
    await expect(rowsShown(half)).toHaveCount(count);
  });
}

test('the deduction picker finds and shows item codes', async () => {
  await button(deduction, 'insert').click();
  await pickChoice(page, editor(deduction, 'lcode'), '250');
  await expect(editor(deduction, 'lcode')).toHaveText('250');
  // The clear button empties the item again.
  await editor(deduction, 'lcode').hover();
  await editor(deduction, 'lcode').locator('.ant-select-clear').click();
  await expect(editor(deduction, 'lcode')).not.toContainText('250');
  await editor(deduction, 'money').press('Escape');
  await expect(grid(page, deduction.grid).getByTestId('rowEditor')).toBeHidden();
});

test('delete asks "Delete record?": No keeps the row, Yes deletes it', async () => {
  await rowWith(page, income.grid, 'money', '4,321.10').click();
  await button(income, 'delete').click();
  await expect(msgbox(page).getByTestId('msgboxText')).toHaveText('Delete record?');
  await msgbox(page).getByRole('button', { name: 'No', exact: true }).click();
  await expect(rowWith(page, income.grid, 'money', '4,321.10')).toHaveCount(1);
  await button(income, 'delete').click();
  await msgbox(page).getByRole('button', { name: 'Yes', exact: true }).click();
  await expect(rowWith(page, income.grid, 'money', '4,321.10')).toHaveCount(0);
});

test('last month, once searched, is shown but may be neither changed nor deleted', async () => {
  const lastMonth = monthKeyBefore(thisMonth, 1);
  await pickMonthBack(page, 1);
  // Insert takes the picked month even before a Search.
  await button(income, 'insert').click();
  await expect(editor(income, 'montid')).toHaveValue(lastMonth);
  await button(income, 'cancel').click();

  await search(page);
  for (const [half, itemName, deleteText] of [
    [income, 'เงินเดือน', 'ไม่อนุญาตให้ลบข้อมูลข้อมูล'],
    [deduction, 'กองทุนบำเหน็จบำนาญข้าราชการ', 'ไม่อนุญาตให้แก้ไขข้อมูล'],
  ] as const) {
    expect(new Set(await columnTexts(page, half.grid, 'montid'))).toEqual(new Set([lastMonth]));
    const row = rowWith(page, half.grid, 'lookupLcode', itemName);
    const amount = await row.locator('[col-id="money"]').textContent();
    await row.click();
    await button(half, 'edit').click();
    await editor(half, 'money').fill('1');
    await button(half, 'post').click();
    await acknowledgeBox(page, 'ไม่อนุญาตให้ปรับข้อมูล');
    await button(half, 'cancel').click();
    await button(half, 'delete').click();
    await msgbox(page).getByRole('button', { name: 'Yes', exact: true }).click();
    await acknowledgeBox(page, deleteText);
    await expect(rowWith(page, half.grid, 'lookupLcode', itemName).locator('[col-id="money"]')).toHaveText(amount ?? '');
  }

  await pickMonthBack(page, -1);
  await search(page);
  expect(new Set(await columnTexts(page, income.grid, 'montid'))).toEqual(new Set([thisMonth]));
});
