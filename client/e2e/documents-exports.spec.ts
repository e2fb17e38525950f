import { expect, test, type Page, type Response } from '@playwright/test';
import { readFile } from 'node:fs/promises';
import { rowsOfTable, type RowTable } from '../src/api/rowTable';
import { columnTexts, filterBox, grid, mainForm, openTab, pickedMonthKey, pickMonthBack, rowWith, shareLoggedInWindow } from './support';
import { readSheet } from './xlsx';

// The documents tab's monthly and yearly exports on the demo data of group 01: everyone is paid
// item 101 every month of the last twelve, most have item 202 deducted.

const sharedWindow = shareLoggedInWindow('user1');
let page: Page;

const pathOf = (response: Response) => new URL(response.url()).pathname;
const listAnswer = (path: string) => page.waitForResponse((response) => pathOf(response) === path);
const queryOf = (response: Response) => new URL(response.url()).searchParams;
const gridRows = (id: string) => grid(page, id).locator('.ag-grid-scrolling-container .ag-row');
const yearPicker = () => mainForm(page).getByTestId('UniDateTimePicker2');

type Row = Record<string, string | null>;

const codes = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, i) => String(from + i));
/** The monthly pivot's columns in the order of the grid and the workbook. */
const pivotFields = ['code', 'name', ...codes(101, 130), ...codes(201, 250), 'totalincome', 'totaloutcome', 'totals', 'idcard', 'banknumber'];

/** Presses an export button: the list the tab read for it and the workbook's rows as texts. */
async function exportWith(button: string, path: string) {
  const listed = listAnswer(path);
  const downloaded = page.waitForEvent('download');
  await page.getByTestId(button).click();
  const response = await listed;
  const rows = rowsOfTable<Row>((await response.json()) as RowTable);
  const file = await downloaded;
  expect(file.suggestedFilename()).toBe('Export.xlsx');
  const sheet = readSheet(await readFile(await file.path())).map((row) => row.map((cell) => cell.text));
  await expect(page.getByTestId('busyMask')).toBeHidden();
  return { query: queryOf(response), rows, titles: sheet[1], cells: sheet.slice(2) };
}

const amount = (text: string | null | undefined) => (text ? Number(text.replace(/,/g, '')) : null);

async function pickYear(shown: string) {
  await yearPicker().click();
  await page.locator('.ant-picker-dropdown:visible .ant-picker-cell-in-view').getByText(shown, { exact: true }).click();
  await expect(yearPicker()).toHaveValue(shown);
}

const thisBuddhistYear = async () => String(Number((await pickedMonthKey(page)).slice(0, 4)) + 543);

test.beforeAll(async () => {
  page = sharedWindow();
  await openTab(page, 'MainForm', 'UniTabSheet3');
});

test.describe('monthly', () => {
  test.beforeAll(async () => {
    await openTab(page, 'MainForm', 'UniTabSheet10');
  });

  test('the button reads the picked month; the grid and the workbook hold what the server lists', async () => {
    await expect(mainForm(page).getByTestId('UniTabSheet10-pane')).toContainText('ส่งออกข้อมูล');
    const month = await pickedMonthKey(page);
    const { query, rows, titles, cells } = await exportWith('UniBitBtn12', '/api/documents/monthly');
    expect(query.get('montid')).toBe(month);
    expect(rows.length).toBeGreaterThan(1);

    const shownTitles = await grid(page, 'UniDBGrid6').locator('[data-testid^="title-"] .grid-title-text').allTextContents();
    expect(shownTitles.slice(0, 4)).toEqual(['รหัส', 'ชื่อ-สกุล', 'เงินเดือน', 'ปรับปรุง']);
    expect(titles).toEqual(shownTitles);
    expect(titles.length).toBe(pivotFields.length);
    expect(titles.slice(-5)).toEqual(['รวมรายรับ', 'รวมรายจ่าย', 'รวมสุทธิ', 'idcard', 'banknumber']);

    // The grid shows the rows from the first; the workbook holds them all, cell for cell.
    const drawn = await columnTexts(page, 'UniDBGrid6', 'code');
    expect(drawn.length).toBeGreaterThan(0);
    expect(drawn).toEqual(rows.slice(0, drawn.length).map((row) => row.code));
    const fields = ['code', 'name', '101', '202', 'totalincome', 'totaloutcome', 'totals'];
    expect(cells.length).toBe(rows.length);
    rows.forEach((row, r) => {
      for (const field of fields) {
        const cell = cells[r][pivotFields.indexOf(field)] ?? '';
        if (['code', 'name'].includes(field)) expect(cell, field).toBe(row[field] ?? '');
        else expect(amount(cell), `${row.code} ${field}`).toBe(amount(row[field]));
      }
    });
  });

  test('the workbook keeps the order the grid shows after a title click', async () => {
    await grid(page, 'UniDBGrid6').getByTestId('title-totals').click();
    const { rows, cells } = await exportWith('UniBitBtn12', '/api/documents/monthly');
    const drawn = await columnTexts(page, 'UniDBGrid6', 'code');
    expect(drawn).not.toEqual(rows.slice(0, drawn.length).map((row) => row.code));
    expect(cells.map((row) => row[0]).slice(0, drawn.length)).toEqual(drawn);
    const totals = cells.map((row) => amount(row[pivotFields.indexOf('totals')]) ?? 0);
    expect(totals).toEqual([...totals].sort((a, b) => a - b));
  });

  test('a month without rows: an empty grid and a workbook of titles only', async () => {
    await pickMonthBack(page, -36);
    try {
      const { rows, cells, titles } = await exportWith('UniBitBtn12', '/api/documents/monthly');
      expect(rows).toEqual([]);
      expect(titles[0]).toBe('รหัส');
      expect(cells).toEqual([]);
      await expect(gridRows('UniDBGrid6')).toHaveCount(0);
    } finally {
      await pickMonthBack(page, 36);
    }
  });
});

test.describe('yearly', () => {
  test('activating the tab clears the year and brings the catalogue to the front', async () => {
    await openTab(page, 'MainForm', 'UniTabSheet11');
    await pickYear(await thisBuddhistYear());
    await openTab(page, 'MainForm', 'UniTabSheet4');
    await openTab(page, 'MainForm', 'UniTabSheet3');
    await openTab(page, 'MainForm', 'UniTabSheet10');
    await openTab(page, 'MainForm', 'UniTabSheet11');
    await expect(yearPicker()).toHaveValue('');
    await expect(mainForm(page).getByTestId('UniTabSheet5-pane')).toBeVisible();
    await expect(mainForm(page).getByTestId('UniTabSheet11-pane')).toContainText('ส่งออกข้อมูลเลือกปี และข้อมูลรายการ');
  });

  test('a blank year lists nothing', async () => {
    await rowWith(page, 'UniDBGrid2', 'lcode', '101').click();
    await expect(mainForm(page).getByTestId('UniDBEdit10')).toHaveValue('เงินเดือน');
    const { query, rows, cells } = await exportWith('UniBitBtn14', '/api/documents/yearly');
    expect(query.get('year')).toBe('');
    expect(rows).toEqual([]);
    expect(cells).toEqual([]);
    await expect(gridRows('UniDBGrid7')).toHaveCount(0);
  });

  test("a Buddhist year: the item's totals per employee, in the grid and the workbook", async () => {
    const year = await thisBuddhistYear();
    await pickYear(year);
    const { query, rows, titles, cells } = await exportWith('UniBitBtn14', '/api/documents/yearly');
    expect(query.get('year')).toBe(year);
    expect(query.get('lcode')).toBe('101');
    expect(rows.length).toBeGreaterThan(1);
    expect(titles).toEqual(['code', 'idcard', 'name', 'lcode', 'lname', 'totals']);
    expect(cells.map((row) => row[0])).toEqual(rows.map((row) => row.code));
    expect(cells.map((row) => amount(row[5]))).toEqual(rows.map((row) => amount(row.totals)));
    for (const row of rows) expect([row.lcode, row.lname]).toEqual(['101', 'เงินเดือน']);
    const drawn = await columnTexts(page, 'UniDBGrid7', 'code');
    expect(drawn).toEqual(rows.slice(0, drawn.length).map((row) => row.code));
  });

  test('once read, the list follows the item chosen in the catalogue without an export', async () => {
    let downloads = 0;
    const count = () => downloads++;
    page.on('download', count);
    const listed = listAnswer('/api/documents/yearly');
    // The catalogue's box brings the item into view.
    await filterBox(page, 'UniDBGrid2', 'lcode').fill('202');
    await rowWith(page, 'UniDBGrid2', 'lcode', '202').click();
    const response = await listed;
    expect(queryOf(response).get('lcode')).toBe('202');
    expect(queryOf(response).get('year')).toBe(await thisBuddhistYear());
    const rows = rowsOfTable<Row>((await response.json()) as RowTable);
    expect(rows.length).toBeGreaterThan(0);
    await expect.poll(async () => new Set(await columnTexts(page, 'UniDBGrid7', 'lcode'))).toEqual(new Set(['202']));
    const drawn = await columnTexts(page, 'UniDBGrid7', 'code');
    expect(drawn).toEqual(rows.slice(0, drawn.length).map((row) => row.code));
    page.off('download', count);
    expect(downloads).toBe(0);
    await filterBox(page, 'UniDBGrid2', 'lcode').fill('');
  });
});
