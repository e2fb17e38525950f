import { expect, test, type Page } from '@playwright/test';
import { readFile } from 'node:fs/promises';
import { acknowledgeBox, drawnRows, filterBox, grid, mainForm, msgbox, openTab, rowWith, shareLoggedInWindow, tabHeader } from './support';
import { readSheet, writeSheet } from './xlsx';

// The data-management dialog's personnel import, on the demo data of group 01: a workbook made
// from the personnel list's own export, edited, previewed and applied.

const sharedWindow = shareLoggedInWindow('user1');
let page: Page;

const dialog = () => page.getByTestId('ufrmPopup');
const previewFields = ['line', 'code', 'name', 'action', 'changes', 'reason'];

test.beforeAll(() => {
  page = sharedWindow();
});

/** Opens the dialog from the per-item tab and brings its import tab to the front. */
async function openImportTab() {
  await openTab(page, 'MainForm', 'UniTabSheet5');
  await rowWith(page, 'UniDBGrid2', 'lcode', '101').click();
  await openTab(page, 'MainForm', 'UniTabSheet2');
  await openTab(page, 'MainForm', 'UniTabSheet7');
  await expect(mainForm(page).getByTestId('UniTabSheet7-pane')).toBeVisible();
  await mainForm(page).getByTestId('UniBitBtn9').click();
  await expect(dialog()).toBeVisible();
  await tabHeader(page, 'ufrmPopup', 'UniTabSheet5').click();
  await expect(dialog().getByTestId('UniBitBtn9')).toHaveText('Import Data');
}

/** Chooses the file through the tab's own button, as a user does. */
async function chooseFile(name: string, mimeType: string, buffer: Buffer) {
  const chooser = page.waitForEvent('filechooser');
  await dialog().getByTestId('UniBitBtn9').click();
  await (await chooser).setFiles({ name, mimeType, buffer });
}

async function exportedPersonnel() {
  await openTab(page, 'MainForm', 'UniTabSheet4');
  const downloaded = page.waitForEvent('download');
  await page.getByTestId('exportPersonnel').click();
  return readSheet(await readFile(await (await downloaded).path())).map((row) => row.map((cell) => cell.text));
}

test('an edited export shows its changes and, on OK, the personnel list has them', async () => {
  // An export, a preview and an apply, each over the whole list of the group.
  test.setTimeout(90_000);
  const sheet = await exportedPersonnel();
  expect(sheet[1]).toContain('รหัส');
  const code = sheet[1].indexOf('รหัส');
  const name = sheet[1].indexOf('ชื่อ-สกุล');
  // An employee of the demo data (one an earlier run added has no entries to show the name in).
  const edited = sheet.findIndex((row, i) => i > 1 && /^1\d{5}$/.test(row[code] ?? ''));
  const oldName = sheet[edited][name];
  const newName = `นำเข้า ${Date.now() % 100000}`;
  sheet[edited][name] = newName;
  const newCode = `9${String(Date.now() % 100000).padStart(5, '0')}`;
  const added: string[] = [];
  added[code] = newCode;
  added[name] = 'นายทดสอบ นำเข้าใหม่';
  sheet.push(Array.from(added, (text) => text ?? ''));

  await openImportTab();
  await expect(dialog().getByTestId('importFileName')).toHaveText('File Name');
  await chooseFile('people.xlsx', 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet', writeSheet(sheet));
  await expect(dialog().getByTestId('importFileName')).toHaveText('people.xlsx');
  await expect(grid(page, 'importPreview').locator('.ag-row').first()).toBeVisible();

  const shown = await drawnRows(page, 'importPreview', previewFields);
  const changed = shown.filter((row) => row.action !== 'ไม่เปลี่ยนแปลง' && row.action !== 'ไม่นำเข้า');
  expect(changed).toEqual([
    { line: String(edited + 1), code: sheet[edited][code], name: newName, action: 'แก้ไข', changes: `name: ${oldName} → ${newName}`, reason: '' },
    { line: String(sheet.length), code: newCode, name: 'นายทดสอบ นำเข้าใหม่', action: 'เพิ่มใหม่', changes: 'name: → นายทดสอบ นำเข้าใหม่', reason: '' },
  ]);

  await dialog().getByTestId('importApply').click();
  await acknowledgeBox(page, 'นำเข้าข้อมูลบุคลากรแล้ว 2');
  await expect(dialog()).toHaveCount(0);
  await openTab(page, 'MainForm', 'UniTabSheet4');
  await expect(rowWith(page, 'UniDBGrid1', 'code', sheet[edited][code]).locator('[col-id="name"]')).toHaveText(newName);
  await expect(rowWith(page, 'UniDBGrid1', 'code', newCode)).toHaveCount(1);

  // The lists that name employees from the group's employee list follow the new name too: the
  // per-item list and the history's employee box. The new employee waits for the next session.
  const editedCode = sheet[edited][code];
  await openTab(page, 'MainForm', 'UniTabSheet2');
  await openTab(page, 'MainForm', 'UniTabSheet7');
  await filterBox(page, 'UniDBGrid5', 'code').fill(editedCode);
  await expect(rowWith(page, 'UniDBGrid5', 'code', editedCode).locator('[col-id="LookupName"]')).toHaveText(newName);
  await filterBox(page, 'UniDBGrid5', 'code').fill('');
  await openTab(page, 'MainForm', 'historyTab');
  await page.getByTestId('historyEmployee').click();
  await page.keyboard.type(editedCode);
  await expect(page.locator('.ant-select-dropdown:visible .ant-select-item-option').filter({ hasText: editedCode })).toContainText(newName);
  await page.keyboard.press('Escape');
});

test('a file that is no workbook gets the box and no preview', async () => {
  await openImportTab();
  await chooseFile('notes.txt', 'text/plain', Buffer.from('รหัส,ชื่อ-สกุล\n100001,x\n'));
  await expect(msgbox(page).getByTestId('msgboxText')).toHaveText('ไฟล์ไม่ถูกต้อง: ไม่ใช่ไฟล์ Excel (.xlsx)');
  await msgbox(page).getByRole('button', { name: 'OK', exact: true }).click();
  await expect(grid(page, 'importPreview')).toHaveCount(0);
  await page.getByTestId('ufrmPopupClose').click();
  await expect(dialog()).toHaveCount(0);
});
