import { expect, test, type Page } from '@playwright/test';
import { readFile } from 'node:fs/promises';
import { rowsOfTable, type RowTable } from '../src/api/rowTable';
import { cents, drawnRows, grid, openTab, otherClerk, pdfText, printedAmount, shareLoggedInWindow, shownPdf, squeezed } from './support';
import { readSheet } from './xlsx';

// The withholding-tax attachment of the searched month on the demo data of group 01, against
// the monthly pivot of the same month (a statement of its own): every employee with item 206,
// the income paid and the tax, totalled.

const sharedWindow = shareLoggedInWindow('user1');
let page: Page;

type PivotRow = Record<string, string | null>;


test.beforeAll(async () => {
  page = sharedWindow();
  await openTab(page, 'MainForm', 'UniTabSheet3');
});

test('the month’s withheld tax per employee, as the pivot sums it; a picked date paid; the export', async () => {
  const listed = page.waitForResponse((response) => new URL(response.url()).pathname === '/api/documents/withholding');
  await openTab(page, 'MainForm', 'withholdingTab');
  const answer = await listed;
  const month = new URL(answer.url()).searchParams.get('montid') ?? '';
  const rows = rowsOfTable<{ code: string; income: string; tax: string; paid: string }>((await answer.json()) as RowTable);

  const clerk = await otherClerk('user1');
  const pivot = rowsOfTable<PivotRow>((await (await clerk.get(`/api/documents/monthly?montid=${month}`)).json()) as RowTable);
  await clerk.dispose();
  const taxed = pivot.filter((row) => row['206'] !== null);
  expect(rows.length).toBe(taxed.length);
  expect(rows.length).toBeGreaterThan(0);
  const byCode = new Map(rows.map((row) => [row.code, row]));
  for (const row of taxed) {
    expect(cents(byCode.get(row.code ?? '')?.tax), row.code ?? '').toBe(cents(row['206']));
    expect(cents(byCode.get(row.code ?? '')?.income), row.code ?? '').toBe(cents(row.totalincome));
  }
  const lastDay = `${month.slice(0, 4)}-${month.slice(4)}-${new Date(Number(month.slice(0, 4)), Number(month.slice(4)), 0).getDate()}`;
  expect(rows.every((row) => row.paid === lastDay)).toBe(true);

  // The totals row sums what the pivot does.
  const totals = grid(page, 'withholdingGrid').getByTestId('totals');
  const taxTotal = taxed.reduce((sum, row) => sum + cents(row['206']), 0n);
  await expect.poll(async () => cents(await totals.locator('[col-id="tax"]').textContent())).toBe(taxTotal);

  // A date picked: every line is paid then.
  const again = page.waitForResponse((response) => new URL(response.url()).pathname === '/api/documents/withholding' && response.url().includes('paid=') && !response.url().includes('paid=&'));
  const picker = page.getByTestId('withholdingPaid');
  await picker.click();
  await page.locator('.ant-picker-dropdown:visible .ant-picker-cell-in-view').getByText('25', { exact: true }).click();
  await again;
  const shownYear = String(Number(month.slice(0, 4)) + 543);
  await expect.poll(async () => (await drawnRows(page, 'withholdingGrid', ['paid']))[0]?.paid).toBe(`25/${month.slice(4)}/${shownYear}`);

  const downloaded = page.waitForEvent('download');
  await page.getByTestId('withholdingExport').click();
  const sheet = readSheet(await readFile(await (await downloaded).path())).map((row) => row.map((cell) => cell.text));
  expect(sheet[1].slice(0, 5)).toEqual(['ลำดับที่', 'เลขประจำตัวผู้เสียภาษีอากร', 'คำนำหน้า', 'ชื่อ', 'ชื่อสกุล']);
  expect(sheet.length - 2).toBe(rows.length);

  // The form: the organisation's number from the settings, the date picked, the totals.
  await page.getByTestId('withholdingPdf').click();
  const text = squeezed(pdfText(await shownPdf(page, page.getByTestId('withholdingDocument'))));
  expect(text).toContain(squeezed('ใบแนบ ภ.ง.ด.1'));
  expect(text).toContain('0994000123451');
  expect(text).toContain(`25/${month.slice(4)}/${shownYear}`);
  const incomeTotal = taxed.reduce((sum, row) => sum + cents(row.totalincome), 0n);
  expect(text).toContain(squeezed(`${rows.length} ราย ${printedAmount(incomeTotal)} ${printedAmount(taxTotal)}`));
  await page.keyboard.press('Escape');
  await expect(page.getByTestId('withholdingDocument')).toBeHidden();
});
