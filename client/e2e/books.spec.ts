import { expect, test, type APIRequestContext, type Page } from '@playwright/test';
import { acknowledgeBox, drawnRows, logIn, mainForm, msgbox, openTab, otherClerk, pickedMonthKey, pickMonthBack, pickMonthInPanel, rowWith, search, shareLoggedInWindow, tabHeader } from './support';

// The books on the demo data of group 01: a month three months back, which no other test
// writes, is closed from the review tab, refused by the data-management dialog with the box that
// names the close, and reopened by the catalogue administrator with a reason; then a deleted
// row comes back from the history, and the auditor follows an account across the months. The
// month is reopened at the end whatever happened.

const sharedWindow = shareLoggedInWindow('user1');
let page: Page;
let month: string;
let clerk: APIRequestContext;

const shown = (key: string) => `${key.slice(4)}/${Number(key.slice(0, 4)) + 543}`;
const dialog = () => page.getByTestId('ufrmPopup');

test.beforeAll(async () => {
  page = sharedWindow();
  clerk = await otherClerk('user1');
  await pickMonthBack(page, 3);
  month = await pickedMonthKey(page);
  await search(page);
});

test.afterAll(async () => {
  const admin = await otherClerk('admin');
  await admin.post('/api/books/reopen', { data: { montid: month, reason: 'ทดสอบเสร็จ' } });
  await admin.dispose();
  await clerk.dispose();
});

test('ปิดงวด names the month, the group and its figures; a closed month refuses the dialog with who closed it', async () => {
  await openTab(page, 'MainForm', 'reviewTab');
  await expect(page.getByTestId('monthOpen')).toBeVisible();
  await page.getByTestId('closeMonth').click();
  await expect(msgbox(page)).toHaveAttribute('data-kind', 'confirmation');
  const question = (await msgbox(page).getByTestId('msgboxText').textContent()) ?? '';
  expect(question).toMatch(new RegExp(`^ปิดงวดเดือน ${shown(month)} ของกลุ่ม 01 .*\\n?รายรับ [\\d,]+\\.\\d\\d บาท รายจ่าย [\\d,]+\\.\\d\\d บาท สุทธิ -?[\\d,]+\\.\\d\\d บาท \\(\\d+ คน \\d+ รายการ\\)`, 's'));
  await msgbox(page).getByRole('button', { name: 'Yes', exact: true }).click();
  await acknowledgeBox(page, `ปิดงวดเดือน ${shown(month)} แล้ว`);
  await expect(page.getByTestId('monthClosed')).toContainText('ปิดงวดแล้ว โดย');
  await expect(page.getByTestId('reopenMonth')).toHaveCount(0);

  // The tax tab, then the month's delete in the data-management dialog.
  await openTab(page, 'MainForm', 'UniTabSheet2');
  // The month's tax tab names the same close.
  await openTab(page, 'MainForm', 'monthTaxTab');
  await expect(page.getByTestId('monthTaxTab-pane').getByTestId('monthClosed')).toContainText('ปิดงวดแล้ว โดย');
  await openTab(page, 'MainForm', 'UniTabSheet7');
  await mainForm(page).getByTestId('UniBitBtn9').click();
  await expect(dialog()).toBeVisible();
  await tabHeader(page, 'ufrmPopup', 'UniTabSheet2').click();
  await pickMonthInPanel(page, dialog().getByTestId('UniDateTimePicker3'), month);
  await dialog().getByTestId('UniBitBtn3').click();
  await msgbox(page).getByRole('button', { name: 'Yes', exact: true }).click();
  await expect(msgbox(page)).toHaveAttribute('data-kind', 'warning');
  await expect(msgbox(page).getByTestId('msgboxText')).toHaveText(new RegExp(`^เดือน ${shown(month)} ปิดงวดแล้ว โดย .* จึงแก้ไขหรือลบข้อมูลของเดือนนี้ไม่ได้$`));
  await msgbox(page).getByRole('button', { name: 'OK', exact: true }).click();
  await expect(dialog()).toBeVisible();
  await dialog().getByTestId('UniBitBtn4').click();
  await expect(dialog()).toHaveCount(0);
});

test('เปิดงวด is the administrator\'s, with a reason', async ({ browser }) => {
  const admin = await browser.newPage();
  await logIn(admin, 'admin', 'admin');
  await pickMonthBack(admin, 3);
  await search(admin);
  await openTab(admin, 'MainForm', 'reviewTab');
  await admin.getByTestId('reopenMonth').click();
  await expect(admin.getByTestId('reopenReason')).toBeVisible();
  await admin.getByTestId('reopenConfirm').click();
  await expect(admin.getByTestId('msgbox').getByTestId('msgboxText')).toHaveText('กรุณาระบุเหตุผลที่เปิดงวด');
  await admin.getByTestId('msgbox').getByRole('button', { name: 'OK', exact: true }).click();
  await admin.getByTestId('reopenReason').fill('ลืมค่าล่วงเวลา');
  await admin.getByTestId('reopenConfirm').click();
  await acknowledgeBox(admin, `เปิดงวดเดือน ${shown(month)} แล้ว`);
  await expect(admin.getByTestId('monthOpen')).toBeVisible();
  await admin.close();
});

test('a deleted row comes back from the history with กู้คืน, once', async () => {
  // Back to this month, whose rows the entry screens still change.
  await pickMonthBack(page, -3);
  await search(page);
  const thisMonth = await pickedMonthKey(page);
  // A row of the month added by the other clerk and deleted with the dialog's item delete.
  const saved = await clerk.post('/api/ledger/person/save', {
    data: { kind: 'income', values: { montid: thisMonth, code: '100001', lcode: '130', money: '4321.09' } },
  });
  const { row } = (await saved.json()) as { row: { id: number; rowver: number } };
  // The dialog's delete of the item, which has no past-month rule.
  await clerk.post('/api/bulk/item/delete', { data: { montid: thisMonth, lcode: '130' } });
  await openTab(page, 'MainForm', 'historyTab');
  await page.getByTestId('historyRefresh').click();
  const record = rowWith(page, 'historyGrid', 'actionName', 'ลบข้อมูลทั้งชุด').first();
  await expect(record.locator('[col-id="restoreText"]')).toHaveText('กู้คืนได้');
  await expect(record.locator('[col-id="item"]')).toContainText('130');
  await record.click();
  await page.getByTestId('historyRestore').click();
  await expect(msgbox(page)).toHaveAttribute('data-kind', 'confirmation');
  await msgbox(page).getByRole('button', { name: 'Yes', exact: true }).click();
  await acknowledgeBox(page, 'กู้คืนข้อมูลแล้ว 1 รายการ');
  await expect(rowWith(page, 'historyGrid', 'actionName', 'กู้คืนข้อมูล').first()).toBeVisible();
  await expect(rowWith(page, 'historyGrid', 'actionName', 'ลบข้อมูลทั้งชุด').first().locator('[col-id="restoreText"]')).toHaveText('กู้คืนแล้ว');
  await expect(page.getByTestId('historyRestore')).toBeDisabled();
  const back = await clerk.get(`/api/ledger/person/row?id=${row.id}`);
  expect(((await back.json()) as { row: { money: string } | null }).row?.money).toBe('4321.09');
  await clerk.post('/api/bulk/item/delete', { data: { montid: thisMonth, lcode: '130' } });
});

test('the auditor follows a bank account across the months: who changed it, and when', async () => {
  const read = await clerk.get('/api/personnel/row?code=100002');
  const { row } = (await read.json()) as { row: { banknumber: string | null; rowver: number } };
  const change = (banknumber: string | null, rowver: number) =>
    clerk.post('/api/personnel/save', { data: { key: '100002', inserting: false, rowver, values: { banknumber } } });
  await change('9876543210', row.rowver);
  await change(row.banknumber, row.rowver + 1);
  await page.getByTestId('historyMode').getByText('ติดตามข้อมูล').click();
  await expect(page.getByTestId('historyField')).toContainText('เปลี่ยนเลขที่บัญชี');
  await page.getByTestId('historyFieldSearch').click();
  await expect.poll(async () => (await drawnRows(page, 'historyFieldGrid', ['employee', 'before', 'after', 'actionName'])).slice(0, 2)).toEqual([
    { employee: expect.stringMatching(/^100002 /) as unknown as string, before: '9876543210', after: row.banknumber ?? '', actionName: 'แก้ไขข้อมูลบุคคล' },
    { employee: expect.stringMatching(/^100002 /) as unknown as string, before: row.banknumber ?? '', after: '9876543210', actionName: 'แก้ไขข้อมูลบุคคล' },
  ]);
  // On a window 1440 pixels wide every column but the values holds its texts whole.
  await page.setViewportSize({ width: 1440, height: 900 });
  const cells = await page
    .getByTestId('historyFieldGrid')
    .locator('.ag-cell')
    .evaluateAll((all) => all.map((cell) => ({ column: cell.getAttribute('col-id') ?? '', text: cell.textContent, whole: cell.scrollWidth <= cell.clientWidth })));
  await page.setViewportSize({ width: 1280, height: 720 });
  const named = cells.filter((cell) => !['before', 'after'].includes(cell.column));
  expect(named.length).toBeGreaterThan(0);
  expect(named.filter((cell) => !cell.whole)).toEqual([]);
  // Amounts over a figure no row reaches: the list says it has none.
  await page.getByTestId('historyField').click();
  await page.locator('.ant-select-dropdown:visible').getByText('จำนวนเงินเกิน').click();
  await page.getByTestId('historyOver').fill('999999999');
  await page.getByTestId('historyFieldSearch').click();
  await expect(page.getByTestId('historyFieldGrid')).toContainText('ไม่มีรายการ');
  await page.getByTestId('historyMode').getByText('ประวัติรายเดือน').click();
  await expect(page.getByTestId('historyGrid')).toBeVisible();
});
