import { expect, test, type Page } from '@playwright/test';
import { drawnRows, filterBox, grid, mainForm, msgbox, openTab, pickChoice, rowWith, shareLoggedInWindow } from './support';

// Editing the item catalogue as its administrator; each test leaves the catalogue as it was.

const sharedWindow = shareLoggedInWindow('admin');
let page: Page;
const id = 'UniDBGrid2';
const lcode = String(8000 + (Date.now() % 1000));
const button = (name: string) => page.getByTestId(`UniDBNavigator1-${name}`);
const editor = (field: string) => grid(page, id).getByTestId(`editor-${field}`);
const fields = ['lcode', 'lcase', 'lname', 'lsname', 'cstat'];

test.beforeAll(async () => {
  page = sharedWindow();
  await openTab(page, 'MainForm', 'UniTabSheet5');
});

test('the list starts with its first row selected', async () => {
  await expect(grid(page, id).locator('.ag-row-selected')).toHaveCount(1);
  await expect(mainForm(page).getByTestId('UniDBEdit9')).not.toHaveValue('');
});

test('a new item without a status is refused by the database and stays in editing; with one it is saved', async () => {
  await button('insert').click();
  await expect(editor('lcode')).toBeFocused();
  await editor('lcode').fill(lcode);
  await editor('lcase').fill('9');
  await editor('lname').fill('รายการทดสอบ');
  await editor('lsname').fill('ทดสอบ');
  await button('post').click();
  await expect(msgbox(page)).toHaveAttribute('data-kind', 'error');
  await expect(msgbox(page).getByTestId('msgboxText')).toContainText('cstat');
  await msgbox(page).getByRole('button', { name: 'OK' }).click();
  await expect(editor('lname')).toHaveValue('รายการทดสอบ');

  await editor('cstat').check();
  await grid(page, id).getByTestId('rowEditor-update').click();
  await expect(grid(page, id).getByTestId('rowEditor')).toBeHidden();
  await filterBox(page, id, 'lcode').fill(lcode);
  await expect.poll(() => drawnRows(page, id, fields)).toEqual([{ lcode, lcase: '9', lname: 'รายการทดสอบ', lsname: 'ทดสอบ', cstat: '' }]);
  await expect(rowWith(page, id, 'lcode', lcode)).toHaveClass(/ag-row-selected/);
  await expect(rowWith(page, id, 'lcode', lcode).locator('[col-id="cstat"] input')).toBeChecked();
});

test('edit starts from the row; Cancel keeps it, Enter saves', async () => {
  await button('edit').click();
  await expect(editor('lname')).toHaveValue('รายการทดสอบ');
  await editor('lname').fill('ไม่บันทึก');
  await button('cancel').click();
  await expect(rowWith(page, id, 'lcode', lcode)).toContainText('รายการทดสอบ');
  await rowWith(page, id, 'lcode', lcode).locator('[col-id="lname"]').dblclick();
  await editor('lname').fill('รายการแก้ไข');
  await editor('lname').press('Enter');
  await expect(rowWith(page, id, 'lcode', lcode).locator('[col-id="lname"]')).toHaveText('รายการแก้ไข');
  // The per-item tab shows the selected item's name.
  await expect(mainForm(page).getByTestId('UniDBEdit9')).toHaveValue('รายการแก้ไข');
});

test('an item’s mark for the tax forms is chosen in the row editor', async () => {
  await expect(rowWith(page, id, 'lcode', lcode).locator('[col-id="taxmark"]')).toHaveText('-');
  await rowWith(page, id, 'lcode', lcode).locator('[col-id="lname"]').dblclick();
  await pickChoice(page, editor('taxmark'), 'ประกันสังคม');
  await grid(page, id).getByTestId('rowEditor-update').click();
  await expect(grid(page, id).getByTestId('rowEditor')).toBeHidden();
  await expect(rowWith(page, id, 'lcode', lcode).locator('[col-id="taxmark"]')).toHaveText('ประกันสังคม');
});

test('delete asks "Delete record?", then the server asks its own question', async () => {
  await button('delete').click();
  await expect(msgbox(page).getByTestId('msgboxText')).toHaveText('Delete record?');
  await msgbox(page).getByRole('button', { name: 'No', exact: true }).click();
  await button('delete').click();
  await msgbox(page).getByRole('button', { name: 'Yes', exact: true }).click();
  await expect(msgbox(page).getByTestId('msgboxText')).toHaveText('ยืนยันการลบข้อมูล\nกดปุ่ม ok');
  await msgbox(page).getByRole('button', { name: 'No', exact: true }).click();
  await expect(rowWith(page, id, 'lcode', lcode)).toHaveCount(1);
  await button('delete').click();
  await msgbox(page).getByRole('button', { name: 'Yes', exact: true }).click();
  await msgbox(page).getByRole('button', { name: 'OK', exact: true }).click();
  await expect(rowWith(page, id, 'lcode', lcode)).toHaveCount(0);
  await filterBox(page, id, 'lcode').fill('');
});
