import { expect, test, type Locator, type Page } from '@playwright/test';
import { compareCells, type SortKey } from '../src/ui/grid/logic';
import { readFile } from 'node:fs/promises';
import { drawnRows, mainForm, shareLoggedInWindow } from './support';
import { readSheet } from './xlsx';

// The personnel list as the main window shows it, on the demo data of group 01.

const list = (page: Page) => mainForm(page).getByTestId('UniDBGrid1');

type Shown = Record<string, string>;

const fields = ['sortby', 'code', 'name', 'stname', 'pname', 'DEPNAME', 'idcard'];

/** The rows as shown, top to bottom, each by column id. */
const shownRows = (grid: Locator): Promise<Shown[]> => drawnRows(grid.page(), 'UniDBGrid1', fields);

const inOrder = (rows: Shown[], keys: SortKey[]) =>
  rows.every((row, i) => {
    if (i === 0) return true;
    for (const { field, dir } of keys) {
      const order = compareCells('text', rows[i - 1][field] || null, row[field] || null) * (dir === 'asc' ? 1 : -1);
      if (order !== 0) return order < 0;
    }
    return true;
  });

/** Only this title is bold (none when null). */
async function expectBold(grid: Locator, bold: string | null) {
  for (const field of fields) {
    await expect(grid.getByTestId(`title-${field}`).locator('.grid-title-text'), field).toHaveCSS('font-weight', field === bold ? '700' : '400');
  }
}

const listRead = (page: Page) => page.waitForResponse((response) => new URL(response.url()).pathname === '/api/personnel');

const sharedWindow = shareLoggedInWindow('user1');
let page: Page;

test.beforeAll(async () => {
  page = sharedWindow();
  await expect(list(page).locator('.ag-grid-scrolling-container .ag-row').first()).toBeVisible();
});

test('the list shows its titles as given and starts ascending by ลำดับ as text', async () => {
  const grid = list(page);
  expect(await grid.locator('[data-testid^="title-"] .grid-title-text').allTextContents()).toEqual([
    'ลำดับ',
    'รหัส',
    'ชื่อ-สกุล',
    'สถานะ',
    'ประเภท',
    ' หน่วยงาน',
    'บัตรประชาชน',
  ]);
  expect(inOrder(await shownRows(grid), [{ field: 'sortby', dir: 'asc' }])).toBe(true);
  await expectBold(grid, null);
});

test('a clicked title becomes the first sort key, the earlier one follows, and only it is bold', async () => {
  const grid = list(page);
  const steps: { click: string; keys: SortKey[] }[] = [
    { click: 'code', keys: [{ field: 'code', dir: 'asc' }] },
    { click: 'code', keys: [{ field: 'code', dir: 'desc' }] },
    { click: 'DEPNAME', keys: [{ field: 'DEPNAME', dir: 'asc' }, { field: 'code', dir: 'desc' }] },
    { click: 'DEPNAME', keys: [{ field: 'DEPNAME', dir: 'desc' }, { field: 'code', dir: 'desc' }] },
  ];
  for (const { click, keys } of steps) {
    await grid.getByTestId(`title-${click}`).click();
    await expect.poll(async () => inOrder(await shownRows(grid), keys), `after a click on ${click}`).toBe(true);
    await expectBold(grid, click);
  }
});

test('a filter box reads the list again with its condition; the clear button reads it whole', async () => {
  const grid = list(page);
  const everyone = await shownRows(grid);
  // Part of a surname: every name starts with a title (นาย, นาง), so its first letters match all.
  const part = everyone[0].name.trim().split(/\s+/).pop()!.slice(0, 3);

  const filtered = listRead(page);
  await grid.getByTestId('filter-name').fill(part);
  const narrowed = await filtered;
  const query = new URL(narrowed.url()).searchParams;
  expect([query.get('filterField'), query.get('filterValue')]).toEqual(['name', part]);
  const fewer = ((await narrowed.json()) as { rows: unknown[] }).rows.length;
  await expect.poll(async () => (await shownRows(grid)).every((row) => row.name.toLowerCase().includes(part.toLowerCase()))).toBe(true);

  const wholeRead = listRead(page);
  await grid.getByTestId('filter-name-clear').click();
  const whole = await wholeRead;
  expect(new URL(whole.url()).searchParams.has('filterField')).toBe(false);
  expect(((await whole.json()) as { rows: unknown[] }).rows.length).toBeGreaterThan(fewer);
  await expect(grid.getByTestId('filter-name')).toHaveValue('');
});

test('Enter reports a box at once; another box then replaces its condition', async () => {
  const grid = list(page);
  const code = (await shownRows(grid))[0].code;

  const byName = listRead(page);
  await grid.getByTestId('filter-name').fill('zz-nobody');
  await grid.getByTestId('filter-name').press('Enter');
  await byName;
  await expect.poll(async () => (await shownRows(grid)).length).toBe(0);

  const byCode = listRead(page);
  await grid.getByTestId('filter-code').fill(code);
  const query = new URL((await byCode).url()).searchParams;
  expect([query.get('filterField'), query.get('filterValue')]).toEqual(['code', code]);
  // The name box keeps its text although it no longer filters.
  await expect(grid.getByTestId('filter-name')).toHaveValue('zz-nobody');
  await expect.poll(async () => (await shownRows(grid)).map((row) => row.code)).toContain(code);
});

test('the export holds the heading, the titles and the rows as the list shows them', async () => {
  const grid = list(page);
  await grid.getByTestId('filter-code').fill('10000');
  await grid.getByTestId('filter-code').press('Enter');
  await grid.getByTestId('title-code').click();
  await grid.getByTestId('title-code').click();
  await expect.poll(async () => (await shownRows(grid)).map((row) => row.code).slice(0, 2)).toEqual(['100009', '100008']);
  const shown = await shownRows(grid);

  const downloaded = page.waitForEvent('download');
  await page.getByTestId('exportPersonnel').click();
  const file = await downloaded;
  expect(file.suggestedFilename()).toBe('Export.xlsx');
  const sheet = readSheet(await readFile(await file.path()));

  expect(sheet[0][0].text).toBe('Exported Grid');
  // The list's columns, the address, and the tax number that an import takes back.
  expect(sheet[1].map((cell) => cell.text)).toEqual(['ลำดับ', 'รหัส', 'ชื่อ-สกุล', 'สถานะ', 'ประเภท', ' หน่วยงาน', 'บัตรประชาชน', 'ที่อยู่', 'เลขที่ผู้เสียภาษี']);
  const exported = sheet.slice(2).map((row) => Object.fromEntries(fields.map((field, i) => [field, row[i]?.text ?? ''])));
  expect(exported).toEqual(shown);
  await grid.getByTestId('filter-code-clear').click();
});
