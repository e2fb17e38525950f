import { expect, test, type APIRequestContext, type Page } from '@playwright/test';
import { readFile } from 'node:fs/promises';
import { rowsOfTable, type RowTable } from '../src/api/rowTable';
import { cents, drawnRows, grid, mainForm, openTab, otherClerk, pdfText, printedAmount, search, shareLoggedInWindow, shownPdf, squeezed } from './support';
import { readSheet } from './xlsx';

// The bank transfer list of the searched month on the demo data of group 01: an employee whose
// account another clerk blanked stops the bank's file until it is left out; the file then pays
// every other row, its lines adding up to its last line.

const sharedWindow = shareLoggedInWindow('user1');
let page: Page;
let clerk: APIRequestContext;
let blanked: { code: string; banknumber: string } | null = null;

interface Listed {
  code: string;
  net: string;
  payable: boolean;
}



async function setAccount(code: string, banknumber: string) {
  const { row } = (await (await clerk.get(`/api/personnel/row?code=${code}`)).json()) as { row: { rowver: number; banknumber: string } };
  const saved = await clerk.post('/api/personnel/save', { data: { key: code, inserting: false, rowver: row.rowver, values: { banknumber } } });
  expect(((await saved.json()) as { failed?: boolean }).failed).toBeFalsy();
  return row.banknumber;
}

test.beforeAll(async () => {
  page = sharedWindow();
  clerk = await otherClerk('user1');
  await openTab(page, 'MainForm', 'UniTabSheet3');
  await openTab(page, 'MainForm', 'transferTab');
});

test.afterAll(async () => {
  if (blanked) await setAccount(blanked.code, blanked.banknumber);
  await clerk.dispose();
});

test('a blanked account stops the bank file until left out; the file pays the rest to the satang', async () => {
  const transferGrid = grid(page, 'transferGrid');
  await expect(transferGrid.locator('.ag-row').first()).toBeVisible();
  const listedBefore = page.waitForResponse((response) => new URL(response.url()).pathname === '/api/documents/transfer');
  await page.getByTestId('transferRefresh').click();
  const month = new URL((await listedBefore).url()).searchParams.get('montid') ?? '';
  const before = rowsOfTable<Listed>((await (await listedBefore).json()) as RowTable);
  const victim = before.find((row) => row.payable);
  expect(victim, 'a payable row in the demo month').toBeTruthy();
  blanked = { code: victim!.code, banknumber: await setAccount(victim!.code, '') };

  // Read again: the blanked account comes first, named, and the file waits for it.
  await page.getByTestId('transferRefresh').click();
  await expect.poll(async () => (await drawnRows(page, 'transferGrid', ['code', 'problem']))[0]).toEqual({ code: victim!.code, problem: 'ไม่มีเลขที่บัญชี' });
  await expect(page.getByTestId('transferProblems')).toBeVisible();
  await expect(page.getByTestId('transferCsv')).toBeDisabled();

  // Left out: the file is made of every other payable row.
  await transferGrid.locator('.ag-row').first().locator('[col-id="name"]').click();
  await page.getByTestId('transferLeaveOut').click();
  await expect(page.getByTestId('transferProblems')).toBeHidden();
  const paid = before.filter((row) => row.payable && row.code !== victim!.code);
  const total = paid.reduce((sum, row) => sum + cents(row.net), 0n);
  const downloaded = page.waitForEvent('download');
  await page.getByTestId('transferCsv').click();
  const file = await downloaded;
  expect(file.suggestedFilename()).toBe(`transfer-${month}.csv`);
  const lines = (await readFile(await file.path(), 'utf8')).split('\r\n').filter((line) => line !== '');
  expect(lines.length).toBe(paid.length + 1);
  const amounts = lines.slice(0, -1).map((line) => cents(line.split(',')[1]));
  expect(lines.slice(0, -1).map((line) => line.split(',').at(-1))).toEqual(paid.map((row) => row.code));
  expect(amounts).toEqual(paid.map((row) => cents(row.net)));
  expect(lines.at(-1)).toBe(`${paid.length},${(total / 100n).toString()}.${String(total % 100n).padStart(2, '0')}`);

  // The totals row counts and sums what the file pays.
  const totals = transferGrid.getByTestId('totals');
  await expect(totals.locator('[col-id="name"]')).toHaveText(`โอน ${paid.length.toLocaleString('th-TH')} ราย`);
  expect(cents((await totals.locator('[col-id="net"]').textContent()) ?? '')).toBe(total);

  // The list for signing holds the same rows: the organisation, the count and the total.
  await page.getByTestId('transferPdf').click();
  const text = squeezed(pdfText(await shownPdf(page, page.getByTestId('transferDocument'))));
  expect(text).toContain('องค์การบริหารส่วนจังหวัดมาริสโก');
  expect(text).toContain(squeezed(`${paid.length} ราย ${printedAmount(total)}`));
  expect(text).not.toContain(victim!.code);
  await page.keyboard.press('Escape');
  await expect(page.getByTestId('transferDocument')).toBeHidden();
});

test('the export holds the rows as the grid shows them', async () => {
  const downloaded = page.waitForEvent('download');
  await page.getByTestId('transferExport').click();
  const sheet = readSheet(await readFile(await (await downloaded).path())).map((row) => row.map((cell) => cell.text));
  expect(sheet[1]).toEqual(['รหัส', 'ชื่อ-สกุล', 'เลขที่บัญชี', 'จำนวนเงิน', 'หมายเหตุ']);
  const shown = await drawnRows(page, 'transferGrid', ['code']);
  expect(sheet.slice(2, 2 + shown.length).map((row) => row[0])).toEqual(shown.map((row) => row.code));
  await expect(mainForm(page)).toBeVisible();
});

test('a tab left open behind another reads nothing on Search, and once when shown again', async () => {
  const reads: string[] = [];
  const count = (request: { url: () => string }) => {
    if (new URL(request.url()).pathname === '/api/documents/transfer') reads.push(request.url());
  };
  page.on('request', count);
  try {
    await openTab(page, 'MainForm', 'UniTabSheet8');
    await search(page);
    await search(page);
    expect(reads).toEqual([]);
    const shown = page.waitForResponse((response) => new URL(response.url()).pathname === '/api/documents/transfer');
    await openTab(page, 'MainForm', 'transferTab');
    await shown;
    await expect(grid(page, 'transferGrid').locator('.ag-row').first()).toBeVisible();
    expect(reads.length).toBe(1);
  } finally {
    page.off('request', count);
  }
});
