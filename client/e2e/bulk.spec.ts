import { expect, test, type Page, type Request } from '@playwright/test';
import {
  acknowledgeBox,
  filterBox,
  grid,
  mainForm,
  monthKeyBefore,
  msgbox,
  openTab,
  pickChoice,
  pickedMonthKey,
  pickMonthBack,
  pickMonthInPanel,
  rowWith,
  search,
  shareLoggedInWindow,
  tabHeader,
} from './support';

// The data-management dialog on the demo data of group 01, which has rows in the twelve months
// up to this one. Copies go into months two and a half years ahead, which no other test uses;
// what is copied there is deleted again.

const sharedWindow = shareLoggedInWindow('user1');
let page: Page;
let thisMonth: string;
let source: string;
let monthTarget: string;
let itemTarget: string;

const dialog = () => page.getByTestId('ufrmPopup');
const control = (id: string) => dialog().getByTestId(id);
const itemRows = () => grid(page, 'UniDBGrid5').locator('.ag-grid-scrolling-container .ag-row');
const itemTotal = () => grid(page, 'UniDBGrid5').getByTestId('totals').locator('[col-id="money"]');
const pathOf = (request: Request) => new URL(request.url()).pathname;

/** "MM/BBBB", as the pickers show a month key. */
const shownMonth = (key: string) => `${key.slice(4)}/${Number(key.slice(0, 4)) + 543}`;

/** Opens the dialog from the per-item tab and waits for its item list. */
async function openDialog() {
  const itemsRead = page.waitForResponse((response) => pathOf(response.request()) === '/api/catalogue');
  await mainForm(page).getByTestId('UniBitBtn9').click();
  await itemsRead;
  await expect(dialog()).toBeVisible();
}

async function openSheet(sheet: string) {
  await tabHeader(page, 'ufrmPopup', sheet).click();
  await expect(control(`${sheet}-pane`)).toBeVisible();
}

/** Picks a month in one of the dialog's pickers through its panel. */
async function pickMonth(id: string, key: string) {
  await pickMonthInPanel(page, control(id), key);
}

/** Presses an action button and answers its question. */
async function confirmAction(button: string, question: string, reply: 'Yes' | 'No') {
  await control(button).click();
  await expect(msgbox(page)).toHaveAttribute('data-kind', 'confirmation');
  expect(await msgbox(page).getByTestId('msgboxText').textContent()).toBe(question);
  await expect(msgbox(page).getByRole('button')).toHaveText(['Yes', 'No']);
  await msgbox(page).getByRole('button', { name: reply, exact: true }).click();
}

/** A success: its box stays over the main window after the dialog has gone and the lists are in. */
async function expectDoneWith(text: string) {
  await expect(dialog()).toHaveCount(0);
  await expect(msgbox(page).getByTestId('msgboxText')).toHaveText(text);
  await expect(page.getByTestId('busyMask')).toBeHidden();
  await acknowledgeBox(page, text);
}

async function deleteMonth(key: string) {
  await openDialog();
  await openSheet('UniTabSheet2');
  await pickMonth('UniDateTimePicker3', key);
  await confirmAction('UniBitBtn3', 'ต้องการลบข้อมูล', 'Yes');
  await expectDoneWith('ลบข้อมูลสำเร็จแล้ว');
}

/** Shows the given catalogue item's rows of the given month in the per-item tab, after a Search. */
async function showItemRows(lcode: string, month: string) {
  await openTab(page, 'MainForm', 'UniTabSheet5');
  await rowWith(page, 'UniDBGrid2', 'lcode', lcode).click();
  await expect(mainForm(page).getByTestId('UniTabSheet7-pane')).toBeVisible();
  const shown = await pickedMonthKey(page);
  const back = (Number(shown.slice(0, 4)) - Number(month.slice(0, 4))) * 12 + Number(shown.slice(4)) - Number(month.slice(4));
  if (back !== 0) await pickMonthBack(page, back);
  await search(page);
}

/**
 * The per-item tab's rows as far as a test sees them all: their total, and the month and amount
 * of one employee's row (the first shown when no code is given).
 */
async function itemSummary(code?: string) {
  await expect(itemRows().first()).toBeVisible();
  const total = await itemTotal().textContent();
  const shownCode = code ?? (await itemRows().first().locator('[col-id="code"]').textContent()) ?? '';
  await filterBox(page, 'UniDBGrid5', 'code').fill(shownCode);
  await expect(itemRows()).toHaveCount(1);
  const montid = await itemRows().first().locator('[col-id="montid"]').textContent();
  const money = await itemRows().first().locator('[col-id="money"]').textContent();
  await filterBox(page, 'UniDBGrid5', 'code').fill('');
  return { total, code: shownCode, montid, money };
}

test.beforeAll(async () => {
  // The cleaning below goes through the dialog and a Search: several round trips.
  test.setTimeout(120_000);
  page = sharedWindow();
  thisMonth = await pickedMonthKey(page);
  source = monthKeyBefore(thisMonth, 2);
  monthTarget = monthKeyBefore(thisMonth, -30);
  itemTarget = monthKeyBefore(thisMonth, -31);
  // Whatever an earlier, broken run may have left in the target months goes first.
  await showItemRows('101', thisMonth);
  for (const month of [monthTarget, itemTarget]) await deleteMonth(month);
});

test('opening: the caption, five tabs, blank pickers but April 2023 for the item deletion, the first tab in front', async () => {
  await openDialog();
  await expect(page.getByTestId('ufrmPopupCaption')).toHaveText('  จัดการข้อมูล');
  expect(await page.getByTestId('ufrmPopupCaption').textContent()).toBe('  จัดการข้อมูล');
  await expect(dialog().getByRole('tab')).toHaveText([
    'คัดลอกตามเวลาข้อมูล',
    'ลบตามเวลาข้อมูล',
    'คัดลอกข้อมูลตามรายการ',
    'ลบข้อมูลตามรายการ',
    'คัดลอกข้อมูลบุคลากร',
  ]);
  await expect(tabHeader(page, 'ufrmPopup', 'UniTabSheet1')).toHaveAttribute('aria-selected', 'true');

  const sheets: { sheet: string; labels: string[]; pickers: Record<string, string>; buttons: Record<string, string> }[] = [
    {
      sheet: 'UniTabSheet1',
      labels: ['เดือนปีที่ต้องการ', 'เดือนปีปลายทาง'],
      pickers: { UniDateTimePicker1: '', UniDateTimePicker2: '' },
      buttons: { UniBitBtn1: 'คัดลอกข้อมูล', UniBitBtn2: 'ยกเลิก' },
    },
    { sheet: 'UniTabSheet2', labels: ['เดือนปีที่ต้องการ'], pickers: { UniDateTimePicker3: '' }, buttons: { UniBitBtn3: 'ลบข้อมูล', UniBitBtn4: 'ยกเลิก' } },
    {
      sheet: 'UniTabSheet3',
      labels: ['เดือนปีที่ต้องการ', 'เดือนปีปลายทาง', 'รายการ'],
      pickers: { UniDateTimePicker4: '', UniDateTimePicker5: '' },
      buttons: { UniBitBtn5: 'คัดลอกข้อมูล', UniBitBtn6: 'ยกเลิก' },
    },
    {
      sheet: 'UniTabSheet4',
      labels: ['เดือนปีที่ต้องการ', 'รายการ'],
      pickers: { UniDateTimePicker6: '04/2566' },
      buttons: { UniBitBtn7: 'ลบข้อมูล', UniBitBtn8: 'ยกเลิก' },
    },
    { sheet: 'UniTabSheet5', labels: ['File Name'], pickers: {}, buttons: { UniBitBtn9: 'Import Data' } },
  ];
  for (const { sheet, labels, pickers, buttons } of sheets) {
    if (sheet !== 'UniTabSheet1') await openSheet(sheet);
    const pane = control(`${sheet}-pane`);
    await expect(pane.locator('.bulk-label')).toHaveText(labels);
    for (const [id, shown] of Object.entries(pickers)) {
      await expect(pane.getByTestId(id), id).toHaveValue(shown);
      await expect(pane.getByTestId(id), id).toHaveCSS('color', 'rgb(0, 128, 0)');
    }
    for (const [id, caption] of Object.entries(buttons)) await expect(pane.getByTestId(id), id).toHaveText(caption);
  }
  await expect(control('UniProgressBar1')).toHaveAttribute('aria-valuenow', '0');
});

test('asked for again while open, the dialog comes forward as it stands; closed, it starts afresh', async () => {
  await openSheet('UniTabSheet2');
  await pickMonth('UniDateTimePicker3', monthTarget);
  await mainForm(page).getByTestId('UniBitBtn9').click();
  await expect(dialog()).toHaveCount(1);
  await expect.poll(() => page.evaluate(() => document.activeElement?.querySelector('[data-testid="ufrmPopup"]') !== null)).toBe(true);
  await expect(tabHeader(page, 'ufrmPopup', 'UniTabSheet2')).toHaveAttribute('aria-selected', 'true');
  await expect(control('UniDateTimePicker3')).toHaveValue(shownMonth(monthTarget));

  await page.getByTestId('ufrmPopupClose').click();
  await expect(dialog()).toHaveCount(0);
  await openDialog();
  await expect(tabHeader(page, 'ufrmPopup', 'UniTabSheet1')).toHaveAttribute('aria-selected', 'true');
  await openSheet('UniTabSheet2');
  await expect(control('UniDateTimePicker3')).toHaveValue('');
});

test('the item pickers: names only in the copy tab, code and name in the deletion tab, either searched anywhere', async () => {
  await openSheet('UniTabSheet3');
  await control('UniDBLookupComboBox1').click();
  await page.keyboard.type('เช่าบ้าน');
  await expect(page.locator('.ant-select-dropdown:visible .ant-select-item-option')).toHaveText(['ค่าเช่าบ้าน']);
  await page.keyboard.press('Enter');
  await expect(control('UniDBLookupComboBox1')).toContainText('ค่าเช่าบ้าน');
  await expect(control('UniDBLookupComboBox1').locator('.ant-select-content')).toHaveCSS('color', 'rgb(0, 0, 0)');
  await expect(control('UniDBLookupComboBox1').locator('.ant-select-clear')).toHaveCount(1);

  await openSheet('UniTabSheet4');
  await control('UniDBLookupComboBox2').click();
  await page.keyboard.type('04');
  await expect(page.locator('.ant-select-dropdown:visible .ant-select-item-option')).toHaveText([/^104\s*ค่าเช่าบ้าน$/, /^204\s*เงินกู้ธนาคารออมสิน$/]);
  await page.keyboard.press('Enter');
  await expect(control('UniDBLookupComboBox2')).toContainText('104');
  await expect(control('UniDBLookupComboBox2')).not.toContainText('ค่าเช่าบ้าน');
  await expect(control('UniDBLookupComboBox2').locator('.ant-select-content')).toHaveCSS('color', 'rgb(0, 0, 0)');
  await page.getByTestId('ufrmPopupClose').click();
});

test('No on any question does nothing', async () => {
  // Several round trips through the dialog and the main window's Search.
  test.slow();
  const sent: string[] = [];
  const listener = (request: Request) => {
    if (pathOf(request).startsWith('/api/bulk/')) sent.push(pathOf(request));
  };
  page.on('request', listener);
  await openDialog();
  const questions = [
    { sheet: 'UniTabSheet1', button: 'UniBitBtn1', question: 'ยืนยันการคัดลอกข้อมูล' },
    { sheet: 'UniTabSheet2', button: 'UniBitBtn3', question: 'ต้องการลบข้อมูล' },
    { sheet: 'UniTabSheet3', button: 'UniBitBtn5', question: 'ยืนยันการคัดลอกรายการ ' },
    { sheet: 'UniTabSheet3', button: 'UniBitBtn5', question: 'ยืนยันการคัดลอกรายการ ค่าเช่าบ้าน', item: 'ค่าเช่าบ้าน' },
    { sheet: 'UniTabSheet4', button: 'UniBitBtn7', question: 'ต้องการลบข้อมูล' },
  ];
  for (const { sheet, button, question, item } of questions) {
    await openSheet(sheet);
    if (item) await pickChoice(page, control('UniDBLookupComboBox1'), item);
    await confirmAction(button, question, 'No');
    await expect(msgbox(page)).toBeHidden();
    await expect(dialog()).toBeVisible();
  }
  // Anything sent on an answer goes at once; the reopening's read comes after it.
  await page.getByTestId('ufrmPopupClose').click();
  await openDialog();
  page.off('request', listener);
  expect(sent).toEqual([]);
  await page.getByTestId('ufrmPopupClose').click();
});

test('a copy that finds nothing says so and the dialog stays; a copy without a target month is refused', async () => {
  // Several round trips through the dialog and the main window's Search.
  test.slow();
  await openDialog();
  const cases = [
    { sheet: 'UniTabSheet1', button: 'UniBitBtn1', question: 'ยืนยันการคัดลอกข้อมูล', from: null, to: monthTarget, kind: 'information', box: 'ไม่พบข้อมูลที่ต้องการคัดลอกกรุณาตรวจสอบ' },
    { sheet: 'UniTabSheet1', button: 'UniBitBtn1', question: 'ยืนยันการคัดลอกข้อมูล', from: source, to: null, kind: 'warning', box: 'กรุณาระบุเดือนปีปลายทาง' },
    { sheet: 'UniTabSheet3', button: 'UniBitBtn5', question: 'ยืนยันการคัดลอกรายการ ', from: source, to: itemTarget, kind: 'information', box: 'ไม่พบข้อมูลที่ต้องการคัดลอกกรุณาตรวจสอบ' },
  ];
  const pickers: Record<string, [string, string]> = { UniTabSheet1: ['UniDateTimePicker1', 'UniDateTimePicker2'], UniTabSheet3: ['UniDateTimePicker4', 'UniDateTimePicker5'] };
  for (const { sheet, button, question, from, to, kind, box } of cases) {
    await page.getByTestId('ufrmPopupClose').click();
    await openDialog();
    await openSheet(sheet);
    const [fromPicker, toPicker] = pickers[sheet];
    if (from) await pickMonth(fromPicker, from);
    if (to) await pickMonth(toPicker, to);
    await confirmAction(button, question, 'Yes');
    await expect(msgbox(page)).toHaveAttribute('data-kind', kind);
    await acknowledgeBox(page, box);
    await expect(dialog()).toBeVisible();
  }
  await page.getByTestId('ufrmPopupClose').click();
  // Nothing was written.
  await showItemRows('101', monthTarget);
  await expect(itemRows()).toHaveCount(0);
});

test('a month copied into an empty month: the dialog closes and the per-item tab shows the rows after Search', async () => {
  // Several round trips through the dialog and the main window's Search.
  test.slow();
  await showItemRows('101', source);
  const before = await itemSummary();
  expect(before.total).toMatch(/^฿ [\d,]+\.\d\d $/);

  await showItemRows('101', monthTarget);
  await expect(itemRows()).toHaveCount(0);
  await openDialog();
  await pickMonth('UniDateTimePicker1', source);
  await pickMonth('UniDateTimePicker2', monthTarget);
  await expect(control('UniProgressBar1')).toBeVisible();
  await confirmAction('UniBitBtn1', 'ยืนยันการคัดลอกข้อมูล', 'Yes');
  await expectDoneWith('บันทึกข้อมูลแล้ว');

  await search(page);
  expect(await itemSummary(before.code)).toEqual({ ...before, montid: monthTarget });
});

test('deleting a month: the message, the dialog closes and the month is empty', async () => {
  await deleteMonth(monthTarget);
  await search(page);
  await expect(itemRows()).toHaveCount(0);
  await expect(itemTotal()).toHaveText('');
});

test('one item copied, then deleted with its code in the message; other items stay out', async () => {
  // Several round trips through the dialog and the main window's Search.
  test.slow();
  await showItemRows('104', source);
  const before = await itemSummary();

  await openDialog();
  await openSheet('UniTabSheet3');
  await pickMonth('UniDateTimePicker4', source);
  await pickMonth('UniDateTimePicker5', itemTarget);
  await pickChoice(page, control('UniDBLookupComboBox1'), 'ค่าเช่าบ้าน');
  await confirmAction('UniBitBtn5', 'ยืนยันการคัดลอกรายการ ค่าเช่าบ้าน', 'Yes');
  await expectDoneWith('บันทึกข้อมูลแล้ว');

  await showItemRows('104', itemTarget);
  expect(await itemSummary(before.code)).toEqual({ ...before, montid: itemTarget });
  await showItemRows('101', itemTarget);
  await expect(itemRows()).toHaveCount(0);

  await openDialog();
  await openSheet('UniTabSheet4');
  await pickMonth('UniDateTimePicker6', itemTarget);
  await pickChoice(page, control('UniDBLookupComboBox2'), '104');
  await confirmAction('UniBitBtn7', 'ต้องการลบข้อมูล', 'Yes');
  await expectDoneWith('ลบข้อมูลสำเร็จแล้ว104');
  await showItemRows('104', itemTarget);
  await expect(itemRows()).toHaveCount(0);
});

test('deleting without an item right after opening works on April 2023 and names no item', async () => {
  await openDialog();
  await openSheet('UniTabSheet4');
  await confirmAction('UniBitBtn7', 'ต้องการลบข้อมูล', 'Yes');
  await expectDoneWith('ลบข้อมูลสำเร็จแล้ว');
});

test('every cancel closes the dialog and reads the lists again, in order; the frame only closes it', async () => {
  // Several round trips through the dialog and the main window's Search.
  test.slow();
  await showItemRows('101', thisMonth);
  const reads: string[] = [];
  page.on('request', (request) => {
    const path = pathOf(request);
    if (request.method() !== 'GET' || !path.startsWith('/api/')) return;
    const kind = new URL(request.url()).searchParams.get('kind');
    reads.push(kind ? `${path} ${kind}` : path);
  });
  const cancels = [
    { sheet: 'UniTabSheet1', button: 'UniBitBtn2' },
    { sheet: 'UniTabSheet2', button: 'UniBitBtn4' },
    { sheet: 'UniTabSheet3', button: 'UniBitBtn6' },
    { sheet: 'UniTabSheet4', button: 'UniBitBtn8' },
  ];
  for (const { sheet, button } of cancels) {
    await openDialog();
    await openSheet(sheet);
    reads.length = 0;
    const lastRead = page.waitForResponse((response) => pathOf(response.request()) === '/api/ledger/item');
    await control(button).click();
    await expect(dialog()).toHaveCount(0);
    await lastRead;
    // The employee list too, for names changed since (an import renames).
    expect(reads, button).toEqual([
      '/api/personnel',
      '/api/catalogue',
      '/api/employees/choices',
      '/api/ledger/person income',
      '/api/ledger/person deduction',
      '/api/ledger/item',
    ]);
    await expect(page.getByTestId('busyMask')).toBeHidden();
  }

  await openDialog();
  reads.length = 0;
  await page.getByTestId('ufrmPopupClose').click();
  await expect(dialog()).toHaveCount(0);
  // The next opening's own read shows that nothing was read in between.
  await openDialog();
  expect(reads).toEqual(['/api/catalogue']);
  await page.getByTestId('ufrmPopupClose').click();
});
