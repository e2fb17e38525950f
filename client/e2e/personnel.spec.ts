import { expect, test, type Locator, type Page } from '@playwright/test';
import {
  acknowledgeBox,
  columnTexts,
  filterBox,
  grid,
  logIn,
  shareLoggedInWindow,
  mainForm,
  msgbox,
  openTab,
  rowWith,
} from './support';

// One logged-in window for the whole file; each test leaves the register as it found it.
const sharedWindow = shareLoggedInWindow('user1');
let page: Page;
const code = `9${String(Date.now() % 100000).padStart(5, '0')}`;
const detail = () => page.getByTestId('personnelDetail');
const field = (column: string) => detail().getByTestId(`field-${column}`);

// A 2x2 PNG, made here so that the test needs no file of its own.
const tinyPng = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEElEQVR4nGP4z8AARAwQCgAf7gP9i18U1AAAAABJRU5ErkJggg==',
  'base64',
);

// The width the browser decoded the picture to: 0 until it has really loaded one.
const pictureWidth = (img: Locator) => img.evaluate((element) => (element as HTMLImageElement).naturalWidth);

async function showOnly(value: string, column = 'code') {
  await filterBox(page, 'UniDBGrid1', column).fill(value);
  await filterBox(page, 'UniDBGrid1', column).press('Enter');
}

test.beforeAll(async () => {
  page = sharedWindow();
  await expect(grid(page, 'UniDBGrid1').locator('.ag-grid-scrolling-container .ag-row').first()).toBeVisible();
  await openTab(page, 'MainForm', 'UniTabSheet1');
});

test('insert starts in the group with status 001 and the code box focused', async () => {
  await detail().getByTestId('Insert').click();
  await expect(field('code')).toBeFocused();
  await expect(field('groupdata')).toContainText('ข้าราชการ อบจ.มาริสโก');
  await expect(field('status')).toContainText('ปฏิบัติงาน');
  await field('code').fill(code);
  await field('name').fill('ทดสอบ ระบบงาน');
  await detail().getByTestId('Post').click();
  await showOnly(code);
  await expect(rowWith(page, 'UniDBGrid1', 'code', code)).toContainText('ทดสอบ ระบบงาน');
  await expect(rowWith(page, 'UniDBGrid1', 'code', code)).toContainText('ปฏิบัติงาน');
});

test('edit reads the row again, post saves and the list follows', async () => {
  await rowWith(page, 'UniDBGrid1', 'code', code).click();
  await detail().getByTestId('Edit').click();
  await field('name').fill('ทดสอบ แก้ไขแล้ว');
  // Either position box edits the same column.
  await field('positionid-2').click();
  await page.keyboard.type('นิติกร');
  await page.keyboard.press('Enter');
  await expect(field('positionid')).toContainText('นิติกร');
  await detail().getByTestId('Post').click();
  await expect(rowWith(page, 'UniDBGrid1', 'code', code)).toContainText('ทดสอบ แก้ไขแล้ว');
  await expect(rowWith(page, 'UniDBGrid1', 'code', code).locator('[col-id="pname"]')).toHaveText('นิติกร');
  await expect(field('name')).toHaveAttribute('readonly', '');
});

test('a card number whose check digit is wrong is saved with a warning naming its box; the tax number box keeps its own value', async () => {
  await rowWith(page, 'UniDBGrid1', 'code', code).click();
  await detail().getByTestId('Edit').click();
  await field('idcard').fill('1101700230075');
  await field('taxid').fill('1101700230074');
  await detail().getByTestId('Post').click();
  await acknowledgeBox(page, 'บัตรประชาชน 1101700230075: เลขไม่ถูกต้องตามหลักเลขตรวจสอบ\r\nบันทึกข้อมูลแล้ว กรุณาตรวจสอบเลขอีกครั้ง');
  await expect(field('idcard')).toHaveAttribute('readonly', '');
  await expect(rowWith(page, 'UniDBGrid1', 'code', code).locator('[col-id="idcard"]')).toHaveText('1101700230075');
  await expect(field('taxid')).toHaveValue('1101700230074');
});

test('a duplicate code is refused with the database text and the record stays in editing', async () => {
  await detail().getByTestId('Insert').click();
  await field('code').fill(code);
  await field('name').fill('ซ้ำ');
  await detail().getByTestId('Post').click();
  await expect(msgbox(page)).toBeVisible();
  await expect(msgbox(page).getByTestId('msgboxText')).toContainText(/unique|duplicate/i);
  await msgbox(page).getByRole('button', { name: 'OK' }).click();
  await expect(field('code')).toHaveValue(code);
  await expect(field('name')).toHaveValue('ซ้ำ');
  await detail().getByTestId('Cancel').click();
  await expect(field('name')).toHaveValue('ทดสอบ แก้ไขแล้ว');
});

test('a picture is uploaded, stored and shown from its own address', async () => {
  await detail().getByTestId('editPicture').click();
  const dialog = page.getByTestId('uploadDialog');
  await dialog.getByTestId('uploadButton').click();
  await expect(dialog.getByTestId('uploadProblem')).toHaveText('Please select a file');
  await dialog.getByTestId('uploadFile').setInputFiles({ name: 'face.png', mimeType: 'image/png', buffer: tinyPng });
  await dialog.getByTestId('uploadButton').click();
  await expect(dialog).toBeHidden();
  const picture = field('picture').locator('img');
  await expect(picture).toBeVisible();
  await expect.poll(() => pictureWidth(picture)).toBe(2);
});

test('a file that is not an image is refused and nothing changes', async () => {
  await detail().getByTestId('editPicture').click();
  const dialog = page.getByTestId('uploadDialog');
  await dialog.getByTestId('uploadFile').setInputFiles({ name: 'notes.png', mimeType: 'image/png', buffer: Buffer.from('plain text') });
  await dialog.getByTestId('uploadButton').click();
  await expect(msgbox(page)).toBeVisible();
  await msgbox(page).getByRole('button', { name: 'OK' }).click();
  await dialog.getByTestId('uploadCancel').click();
  await expect.poll(() => pictureWidth(field('picture').locator('img'))).toBe(2);
});

test('delete asks first: No keeps the employee, OK removes it', async () => {
  await detail().getByTestId('Delete').click();
  await expect(msgbox(page).getByTestId('msgboxText')).toHaveText('ยืนยันการลบข้อมูล\nกดปุ่ม ok');
  await msgbox(page).getByRole('button', { name: 'No' }).click();
  await expect(rowWith(page, 'UniDBGrid1', 'code', code)).toBeVisible();
  await detail().getByTestId('Delete').click();
  await msgbox(page).getByRole('button', { name: 'OK' }).click();
  await expect(rowWith(page, 'UniDBGrid1', 'code', code)).toHaveCount(0);
  await showOnly('');
});

test('a user of another group never sees this group', async ({ browser }) => {
  const other = await browser.newPage();
  try {
    await logIn(other, 'user2', 'user2');
    const rows = other.getByTestId('UniDBGrid1').locator('.ag-grid-scrolling-container .ag-row');
    await expect(rows.first()).toBeVisible();
    const codes = await columnTexts(other, 'UniDBGrid1', 'code');
    expect(codes.length).toBeGreaterThan(0);
    expect(codes.every((each) => each.startsWith('2'))).toBe(true);
    await expect(mainForm(other)).toBeVisible();
  } finally {
    await other.close();
  }
});

test('moving an employee to another group asks first; then it leaves the list for its neighbour', async () => {
  const base = `8${String(Date.now() % 10000).padStart(4, '0')}`;
  for (const [each, name] of [
    [`${base}1`, 'ย้าย กลุ่มใหม่'],
    [`${base}2`, 'อยู่ กลุ่มเดิม'],
  ]) {
    await detail().getByTestId('Insert').click();
    await field('code').fill(each);
    await field('name').fill(name);
    await detail().getByTestId('Post').click();
    await expect(field('name')).toHaveAttribute('readonly', '');
  }
  await showOnly(base);
  await expect.poll(() => columnTexts(page, 'UniDBGrid1', 'code')).toEqual([`${base}1`, `${base}2`]);

  await rowWith(page, 'UniDBGrid1', 'code', `${base}1`).click();
  await detail().getByTestId('Edit').click();
  await field('groupdata').click();
  await page.keyboard.type('ลูกจ้างประจำ');
  await page.keyboard.press('Enter');
  await detail().getByTestId('Post').click();
  await expect(msgbox(page).getByTestId('msgboxText')).toContainText(`ย้ายบุคลากร ${base}1 ไปกลุ่มข้อมูล 02 ลูกจ้างประจำ`);
  await msgbox(page).getByRole('button', { name: 'No' }).click();
  await expect(field('name')).not.toHaveAttribute('readonly', '');
  await expect(rowWith(page, 'UniDBGrid1', 'code', `${base}1`)).toHaveCount(1);

  await detail().getByTestId('Post').click();
  await msgbox(page).getByRole('button', { name: 'Yes' }).click();
  await expect(rowWith(page, 'UniDBGrid1', 'code', `${base}1`)).toHaveCount(0);
  await expect(field('code')).toHaveValue(`${base}2`);
  await expect(msgbox(page)).toBeHidden();

  await detail().getByTestId('Delete').click();
  await msgbox(page).getByRole('button', { name: 'OK' }).click();
  await expect(rowWith(page, 'UniDBGrid1', 'code', `${base}2`)).toHaveCount(0);
  await showOnly('');
});
