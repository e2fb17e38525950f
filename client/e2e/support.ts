import { expect, request, test, type APIRequestContext, type Locator, type Page } from '@playwright/test';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const loginForm = (page: Page) => page.getByTestId('UniLoginForm1');
export const mainForm = (page: Page) => page.getByTestId('MainForm');
export const msgbox = (page: Page) => page.getByTestId('msgbox');

export async function openLogin(page: Page) {
  await page.goto('/');
  await expect(loginForm(page).getByTestId('UniEdit1')).toBeVisible();
}

export async function typeCredentials(page: Page, userName: string, password: string) {
  await loginForm(page).getByTestId('UniEdit1').fill(userName);
  await loginForm(page).getByTestId('UniEdit2').fill(password);
}

export async function logIn(page: Page, userName = 'admin', password = 'admin') {
  await openLogin(page);
  await typeCredentials(page, userName, password);
  await loginForm(page).getByTestId('UniButton1').click();
  await expect(mainForm(page)).toBeVisible();
  // The window's start ends with a masked Search: wait until the lists are in.
  await expect(page.getByTestId('UniDBGrid1').locator('.ag-row').first()).toBeVisible();
  await expect(page.getByTestId('busyMask')).toBeHidden();
}

/** Expects the open box to say exactly this, then answers it with OK. */
export async function acknowledgeBox(page: Page, text: string) {
  await expect(msgbox(page).getByTestId('msgboxText')).toHaveText(text);
  await msgbox(page).getByRole('button', { name: 'OK', exact: true }).click();
  await expect(msgbox(page)).toBeHidden();
}

/** The tab header of the given sheet inside a screen, as the role=tab element. */
export const tabHeader = (page: Page, screen: string, sheet: string) =>
  page.getByTestId(screen).getByRole('tab').filter({ has: page.getByTestId(sheet) });

// Grids: AG Grid draws the rows it shows; the columns carry the field name as col-id.
export const grid = (page: Page, id: string) => page.getByTestId(id);

/** The body cells of one column (pinned rows left out), top to bottom as drawn. */
export const columnCells = (page: Page, id: string, field: string) =>
  grid(page, id).locator(`.ag-grid-scrolling-container .ag-row [col-id="${field}"]`);

/** The drawn rows, in display order, each as its cells' texts by column id. */
export async function drawnRows(page: Page, id: string, fields: readonly string[]) {
  return grid(page, id)
    .locator('.ag-grid-scrolling-container .ag-row[row-index]')
    .evaluateAll((rows, wanted) => {
      const shown = rows.map((row) => ({
        index: Number(row.getAttribute('row-index')),
        cells: Object.fromEntries(wanted.map((field) => [field, (row.querySelector(`[col-id="${field}"]`)?.textContent ?? '').trim()])),
      }));
      return shown.sort((a, b) => a.index - b.index).map((row) => row.cells);
    }, fields);
}

/** The texts of one column's drawn rows, in display order. */
export async function columnTexts(page: Page, id: string, field: string) {
  return (await drawnRows(page, id, [field])).map((row) => row[field]);
}

/** The drawn row whose cell in `field` reads exactly `text`. */
export const rowWith = (page: Page, id: string, field: string, text: string) =>
  grid(page, id)
    .locator('.ag-grid-scrolling-container .ag-row')
    .filter({ has: page.locator(`[col-id="${field}"]`).getByText(text, { exact: true }) });

export const headerCell = (page: Page, id: string, field: string) =>
  grid(page, id).locator(`.ag-header-row-column [col-id="${field}"]`);

export const filterBox = (page: Page, id: string, field: string) => grid(page, id).getByTestId(`filter-${field}`);

/** Opens the given tab of the main window by the user's click. */
export async function openTab(page: Page, screen: string, sheet: string) {
  await tabHeader(page, screen, sheet).click();
}

/**
 * One logged-in window shared by the tests of a file, which run in order: only the login tests
 * log in for themselves. Gives the window's page.
 */
export function shareLoggedInWindow(userName = 'user1', password = userName) {
  test.describe.configure({ mode: 'serial' });
  let page: Page | undefined;
  test.beforeAll(async ({ browser }) => {
    page = await browser.newPage();
    await logIn(page, userName, password);
  });
  test.afterAll(async () => {
    await page?.close();
  });
  return () => {
    if (!page) throw new Error('the shared window is not open');
    return page;
  };
}

// The month selector shows "MM/BBBB" (Buddhist year); calls and cells use "yyyymm" (Gregorian).
const monthPicker = (page: Page) => mainForm(page).getByTestId('UniDateTimePicker1');

/** The month key ("yyyymm", Gregorian) of the month the selector shows. */
export async function pickedMonthKey(page: Page) {
  const [month, year] = (await monthPicker(page).inputValue()).split('/');
  return `${Number(year) - 543}${month}`;
}

/** The month key `back` months before the given one. */
export function monthKeyBefore(key: string, back: number) {
  const months = Number(key.slice(0, 4)) * 12 + Number(key.slice(4)) - 1 - back;
  return `${Math.floor(months / 12)}${String((months % 12) + 1).padStart(2, '0')}`;
}

/** Picks the month `back` months before the one the selector shows (negative: later), without a Search. */
export async function pickMonthBack(page: Page, back: number) {
  const shown = await pickedMonthKey(page);
  const wanted = monthKeyBefore(shown, back);
  const years = Number(shown.slice(0, 4)) - Number(wanted.slice(0, 4));
  await monthPicker(page).click();
  const dropdown = page.locator('.ant-picker-dropdown:visible');
  const yearButton = dropdown.locator(years > 0 ? '.ant-picker-header-super-prev-btn' : '.ant-picker-header-super-next-btn');
  for (let i = 0; i < Math.abs(years); i++) await yearButton.click();
  await dropdown.locator('.ant-picker-cell-in-view').nth(Number(wanted.slice(4)) - 1).click();
  await expect.poll(() => pickedMonthKey(page)).toBe(wanted);
}

/** Presses Search and waits until the window's lists are in again. */
export async function search(page: Page) {
  await mainForm(page).getByTestId('UniButton4').click();
  await expect(page.getByTestId('busyMask')).toBeHidden();
}

/** Exact hundredths of a decimal string ("-1,234.5" is -123450n); nothing is 0. */
export function cents(text: string | null | undefined): bigint {
  if (!text) return 0n;
  const [whole, fraction = ''] = text.replace(/,/g, '').split('.');
  const magnitude = BigInt(whole.replace('-', '') || '0') * 100n + BigInt(fraction.padEnd(2, '0').slice(0, 2));
  return whole.startsWith('-') ? -magnitude : magnitude;
}

/** Satang as a document prints them: "#,##0.00". */
export const printedAmount = (satang: bigint) => `${(satang / 100n).toLocaleString('en-US')}.${String(satang % 100n).padStart(2, '0')}`;

/** "฿ #,###.00 " of amounts shown as "#,##0.00", summed in whole satang. */
export function expectedTotal(amounts: string[]) {
  const satang = amounts.reduce((sum, text) => sum + BigInt(text.replace(/[,.]/g, '')), 0n);
  const baht = satang / 100n;
  return `฿ ${baht === 0n ? '' : baht.toLocaleString('en-US')}.${String(satang % 100n).padStart(2, '0')} `;
}

/** Picks the entry of an open row editor's picker whose shown text contains `typed`. */
export async function pickChoice(page: Page, picker: Locator, typed: string) {
  await picker.click();
  await page.keyboard.type(typed);
  await page.keyboard.press('Enter');
}

/**
 * A second clerk working beside the window: a session of its own, through the API itself, for
 * changes that the window has not seen. Dispose of it at the end.
 */
export async function otherClerk(userName: string, password = userName): Promise<APIRequestContext> {
  const clerk = await request.newContext({
    baseURL: process.env.SALARY_BASE_URL ?? 'http://127.0.0.1:8088',
    extraHTTPHeaders: { 'X-Visit': 'fedcba9876543210fedcba9876543210', Accept: 'application/json' },
  });
  await clerk.post('/api/session', { data: {} });
  const login = await clerk.post('/api/login', { data: { username: userName, password } });
  expect(((await login.json()) as { loggedIn?: boolean }).loggedIn).toBe(true);
  return clerk;
}

const pdfFolder = mkdtempSync(join(tmpdir(), 'salary-e2e-pdf-'));

/**
 * Waits until a document frame shows a PDF other than `before` (its server address), then
 * writes the page's own copy of it to a file and gives the file's path.
 */
export async function shownPdf(page: Page, frame: Locator, before: string | null = null) {
  await expect(frame).not.toHaveAttribute('data-url', before ?? '');
  const source = await frame.getAttribute('src');
  const bytes = await page.evaluate(async (url) => Array.from(new Uint8Array(await (await fetch(url!)).arrayBuffer())), source);
  const file = join(pdfFolder, `${Date.now()}-${Math.random().toString(16).slice(2)}.pdf`);
  writeFileSync(file, Buffer.from(bytes));
  return file;
}
export const pdfText = (file: string) => execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
export const pdfInfo = (file: string) => execFileSync('pdfinfo', [file], { encoding: 'utf8' });
// pdftotext breaks Thai words where its glyph runs end: compare without blanks.
export const squeezed = (text: string) => text.replace(/\s+/g, '');

/** Picks month `key` (yyyymm) in a month picker through its panel: the year first, then the month's cell. */
export async function pickMonthInPanel(page: Page, picker: Locator, key: string) {
  await picker.click();
  const panel = page.locator('.ant-picker-dropdown:visible');
  const panelYear = Number(await panel.locator('.ant-picker-year-btn').textContent());
  const years = Number(key.slice(0, 4)) - (panelYear > 2400 ? panelYear - 543 : panelYear);
  const yearButton = panel.locator(years < 0 ? '.ant-picker-header-super-prev-btn' : '.ant-picker-header-super-next-btn');
  for (let i = 0; i < Math.abs(years); i++) await yearButton.click();
  await panel.locator('.ant-picker-cell-in-view').nth(Number(key.slice(4)) - 1).click();
  await expect(picker).toHaveValue(`${key.slice(4)}/${Number(key.slice(0, 4)) + 543}`);
  await expect(page.locator('.ant-picker-dropdown:visible')).toHaveCount(0);
}
