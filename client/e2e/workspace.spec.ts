import { expect, test, type Page } from '@playwright/test';
import type { WorkspaceInfo } from '../src/api';
import { sheets, type TabKey } from '../src/workspace/tabs';
import { logIn, mainForm, shareLoggedInWindow, tabHeader } from './support';

const sheet = (name: TabKey) => sheets[name].testId;

const click = (page: Page, name: TabKey) => mainForm(page).getByTestId(sheet(name)).click();

// The window's start is the login's; every other test works in one shared window, turned back
// to the start's tabs first.
const sharedWindow = shareLoggedInWindow('admin', 'admin');

async function startTabs(): Promise<Page> {
  const page = sharedWindow();
  for (const name of ['documents', 'payslip', 'catalogue', 'personnel'] as TabKey[]) await click(page, name);
  await expectInFront(page, ['personnel', 'ledger', 'perPerson']);
  return page;
}

async function expectInFront(page: Page, names: TabKey[]) {
  for (const name of names) {
    await expect(tabHeader(page, 'MainForm', sheet(name)), name).toHaveAttribute('aria-selected', 'true');
    await expect(mainForm(page).getByTestId(`${sheet(name)}-pane`), name).toBeVisible();
  }
}

test('the main window shows its captions and starts on personnel, ledger, per person', async ({ page }) => {
  const workspace = page.waitForResponse((response) => new URL(response.url()).pathname === '/api/workspace');
  await logIn(page);
  const { today, caption, credit } = (await (await workspace).json()) as WorkspaceInfo;
  await expect(mainForm(page).getByTestId('MainFormCaption')).toHaveText(caption);
  await expect(mainForm(page).getByTestId('StatusBar')).toHaveText(credit);
  await expectInFront(page, ['personnel', 'ledger', 'perPerson']);

  const captions: [TabKey, string][] = [
    ['personnel', 'บุคลากร'],
    ['catalogue', 'ข้อมูลรายการ'],
    ['personnelDetail', 'ข้อมูลบุคคลกร'],
    ['ledger', 'บัญชีรายรับจ่าย'],
    ['documents', '  เอกสาร  '],
    ['perPerson', 'บันทึกรายคน'],
    ['perItem', 'บันทึกตามรายการ'],
  ];
  for (const [name, text] of captions) {
    expect(await mainForm(page).getByTestId(sheet(name)).textContent(), name).toBe(text);
  }

  // The month picker shows the server's month with the Buddhist year.
  const [year, month] = today.split('-');
  await expect(mainForm(page).getByTestId('UniDateTimePicker1')).toHaveValue(`${month}/${Number(year) + 543}`);
  await expect(mainForm(page).getByTestId('UniButton4')).toHaveText(/ค้นหา/);
  await expect(mainForm(page).getByText('กำหนดเดือนปี')).toBeVisible();
});

test('the documents tab holds its four sheets', async () => {
  const page = await startTabs();
  await click(page, 'documents');
  const captions: [TabKey, string][] = [
    ['payslip', 'รายบุคคล'],
    ['groupSummary', ' ข้อมูลรายการ '],
    ['monthlyExport', 'ส่งออกข้อมูลประจำเดือน'],
    ['yearlyExport', 'ส่งออกข้อมูลรายปี'],
  ];
  for (const [name, text] of captions) {
    expect(await mainForm(page).getByTestId(sheet(name)).textContent(), name).toBe(text);
  }
  await expectInFront(page, ['documents', 'payslip']);
});

const coupling: { case: string; clicks: TabKey[]; front: TabKey[] }[] = [
  { case: 'personnel detail brings personnel, which couples nothing further', clicks: ['catalogue', 'personnelDetail'], front: ['personnel', 'personnelDetail'] },
  { case: 'personnel brings the ledger per person', clicks: ['perItem', 'documents', 'personnel'], front: ['personnel', 'ledger', 'perPerson'] },
  { case: 'catalogue leaves the right side alone', clicks: ['personnelDetail', 'catalogue'], front: ['catalogue', 'personnelDetail'] },
  { case: 'catalogue turns the ledger to per item', clicks: ['personnelDetail', 'catalogue', 'ledger'], front: ['catalogue', 'ledger', 'perItem'] },
  { case: 'per item brings the catalogue', clicks: ['perItem'], front: ['catalogue', 'ledger', 'perItem'] },
  { case: 'per person brings personnel', clicks: ['perItem', 'perPerson'], front: ['personnel', 'ledger', 'perPerson'] },
  { case: 'payslip brings personnel, which couples nothing further', clicks: ['catalogue', 'documents', 'groupSummary', 'payslip'], front: ['personnel', 'documents', 'payslip'] },
  { case: 'yearly export brings the catalogue', clicks: ['documents', 'yearlyExport'], front: ['catalogue', 'documents', 'yearlyExport'] },
  {
    case: 'ledger, documents, group summary and monthly export couple nothing',
    clicks: ['perItem', 'documents', 'groupSummary', 'monthlyExport', 'ledger'],
    front: ['catalogue', 'ledger', 'perItem'],
  },
];

for (const { case: name, clicks, front } of coupling) {
  test(`tab coupling: ${name}`, async () => {
    const page = await startTabs();
    for (const clicked of clicks) await click(page, clicked);
    await expectInFront(page, front);
  });
}

const yearPicker = (page: Page) => mainForm(page).getByTestId('UniDateTimePicker2');

async function pickFirstYear(page: Page) {
  await yearPicker(page).click();
  const cell = page.locator('.ant-picker-dropdown:visible .ant-picker-cell-in-view').first();
  const shown = (await cell.textContent())!.trim();
  await cell.click();
  await expect(yearPicker(page)).toHaveValue(shown);
  // Years are Buddhist: 543 ahead of the Gregorian count.
  expect(Number(shown)).toBeGreaterThan(2400);
}

const yearClearing: { case: string; clicks: TabKey[] }[] = [
  { case: 'per item', clicks: ['ledger', 'perItem', 'documents'] },
  { case: 'the yearly export itself', clicks: ['payslip', 'yearlyExport'] },
];

for (const { case: name, clicks } of yearClearing) {
  test(`the year picker is cleared by ${name}`, async () => {
    const page = await startTabs();
    await click(page, 'documents');
    await click(page, 'yearlyExport');
    await expect(yearPicker(page)).toHaveValue('');
    await pickFirstYear(page);
    for (const clicked of clicks) await click(page, clicked);
    await expectInFront(page, ['documents', 'yearlyExport']);
    await expect(yearPicker(page)).toHaveValue('');
  });
}

test('a year picked is kept while tabs that do not clear it are visited', async () => {
  const page = await startTabs();
  await click(page, 'documents');
  await click(page, 'yearlyExport');
  await pickFirstYear(page);
  const picked = await yearPicker(page).inputValue();
  for (const clicked of ['personnel', 'catalogue', 'documents'] as TabKey[]) await click(page, clicked);
  await expectInFront(page, ['documents', 'yearlyExport']);
  await expect(yearPicker(page)).toHaveValue(picked);
});

test('a month picked shows as MM/yyyy in the Buddhist era; Search keeps it', async () => {
  const page = await startTabs();
  const picker = mainForm(page).getByTestId('UniDateTimePicker1');
  const before = await picker.inputValue();
  const buddhistYear = before.split('/')[1];
  await picker.click();
  const dropdown = page.locator('.ant-picker-dropdown:visible');
  await expect(dropdown.locator('.ant-picker-header-view')).toContainText(buddhistYear);
  await dropdown.locator('.ant-picker-cell-in-view').first().click();
  await expect(picker).toHaveValue(`01/${buddhistYear}`);
  await mainForm(page).getByTestId('UniButton4').click();
  await expect(page.getByTestId('busyMask')).toBeHidden();
  await expect(picker).toHaveValue(`01/${buddhistYear}`);
});

test('the splitter shares the width between left and right', async () => {
  const page = await startTabs();
  const left = mainForm(page).getByTestId('UniPageControl2');
  const widthBefore = (await left.boundingBox())!.width;
  // The window's own splitter; the ledger tab has one of its own inside.
  const bar = mainForm(page).locator('.main-split > .ant-splitter-bar .ant-splitter-bar-dragger');
  const box = (await bar.boundingBox())!;
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.mouse.move(box.x + 120, box.y + box.height / 2, { steps: 5 });
  await page.mouse.up();
  await expect.poll(async () => (await left.boundingBox())!.width).toBeGreaterThan(widthBefore + 60);
});
