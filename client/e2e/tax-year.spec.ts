import { expect, test, type Page } from '@playwright/test';
import { readFile } from 'node:fs/promises';
import { rowsOfTable, type RowTable } from '../src/api/rowTable';
import { cents, grid, mainForm, openTab, otherClerk, pdfInfo, pdfText, printedAmount, rowWith, shareLoggedInWindow, shownPdf, squeezed } from './support';
import { readSheet } from './xlsx';

// The tax year's tab on the demo data of group 01: last year's attachment ใบแนบ ภ.ง.ด.1ก
// against the monthly pivots of its twelve months (statements of their own), and the 50 ทวิ
// certificates, whose numbers stay with their employees.

const sharedWindow = shareLoggedInWindow('user1');
let page: Page;

interface Line {
  sequence: number;
  code: string;
  income: string;
  tax: string;
  certificate: number | null;
}

const year = new Date().getFullYear() - 1;
const shownYear = String(year + 543);
const listed = () => page.waitForResponse((response) => new URL(response.url()).pathname === '/api/tax/year');

test.beforeAll(async () => {
  page = sharedWindow();
  await openTab(page, 'MainForm', 'UniTabSheet3');
});

test('last year’s income and tax per employee, as the months’ pivots sum them; the export and the form', async () => {
  const read = listed();
  await openTab(page, 'MainForm', 'taxYearTab');
  const answer = await read;
  expect(new URL(answer.url()).searchParams.get('year')).toBe(shownYear);
  const rows = rowsOfTable<Line>((await answer.json()) as RowTable);
  await expect(page.getByTestId('taxYearPicker')).toHaveValue(shownYear);

  // Every income item of the demo is 40(1) income; 206 is the tax.
  const clerk = await otherClerk('user1');
  const income = new Map<string, bigint>();
  const tax = new Map<string, bigint>();
  for (let month = 1; month <= 12; month++) {
    const key = `${year}${String(month).padStart(2, '0')}`;
    const pivot = rowsOfTable<Record<string, string | null>>((await (await clerk.get(`/api/documents/monthly?montid=${key}`)).json()) as RowTable);
    for (const row of pivot) {
      const code = row.code ?? '';
      income.set(code, (income.get(code) ?? 0n) + cents(row.totalincome));
      tax.set(code, (tax.get(code) ?? 0n) + cents(row['206']));
    }
  }
  await clerk.dispose();
  expect(rows.length).toBeGreaterThan(0);
  expect(rows.length).toBe([...income.keys()].filter((code) => income.get(code)! !== 0n || tax.get(code)! !== 0n).length);
  for (const row of rows) {
    expect(cents(row.income), row.code).toBe(income.get(row.code));
    expect(cents(row.tax), row.code).toBe(tax.get(row.code));
  }
  const incomeTotal = rows.reduce((sum, row) => sum + cents(row.income), 0n);
  const taxTotal = rows.reduce((sum, row) => sum + cents(row.tax), 0n);
  const totals = grid(page, 'taxYearGrid').getByTestId('totals');
  await expect.poll(async () => cents(await totals.locator('[col-id="tax"]').textContent())).toBe(taxTotal);

  const downloaded = page.waitForEvent('download');
  await page.getByTestId('taxYearExport').click();
  const sheet = readSheet(await readFile(await (await downloaded).path())).map((row) => row.map((cell) => cell.text));
  expect(sheet[1].slice(0, 7)).toEqual(['ลำดับที่', 'เลขประจำตัวผู้เสียภาษีอากร', 'คำนำหน้า', 'ชื่อ', 'ชื่อสกุล', 'ที่อยู่', 'จำนวนเงินได้ที่จ่ายทั้งปี']);
  expect(sheet.length - 2).toBe(rows.length);

  await page.getByTestId('taxYearPdf').click();
  const file = await shownPdf(page, page.getByTestId('taxYearDocument'));
  const text = squeezed(pdfText(file));
  expect(text).toContain(squeezed('ใบแนบ ภ.ง.ด.1ก'));
  expect(text).toContain(squeezed(`ประจำปีภาษี ${shownYear}`));
  const sheets = Number(/Pages:\s+(\d+)/.exec(pdfInfo(file))?.[1]);
  expect(text).toContain(squeezed(`แผ่นที่ ${sheets} ในจำนวน ${sheets} แผ่น`));
  expect(text).toContain(squeezed(`${rows.length} ราย ${printedAmount(incomeTotal)} ${printedAmount(taxTotal)}`));
  await page.keyboard.press('Escape');
  await expect(page.getByTestId('taxYearDocument')).toBeHidden();
});

test('the chosen employees’ certificates, then everyone’s: a number once given stays', async () => {
  const [first, second] = (await grid(page, 'taxYearGrid').locator('.ag-grid-scrolling-container .ag-row[row-index] [col-id="code"]').allTextContents()).map((code) => code.trim());
  for (const code of [second, first]) {
    await rowWith(page, 'taxYearGrid', 'code', code).locator('[col-id="code"]').click();
    await page.getByTestId('taxYearChoose').click();
  }
  await expect(page.getByTestId('taxYearCertificatesChosen')).toContainText('(2)');

  let read = listed();
  await page.getByTestId('taxYearCertificatesChosen').click();
  const chosenFile = await shownPdf(page, page.getByTestId('certificatesDocument'));
  const chosenText = squeezed(pdfText(chosenFile));
  expect(Number(/Pages:\s+(\d+)/.exec(pdfInfo(chosenFile))?.[1])).toBe(4);
  expect(chosenText).toContain(squeezed('หนังสือรับรองการหักภาษี ณ ที่จ่าย'));
  expect(chosenText).toContain(squeezed('ฉบับที่ 2'));
  expect(chosenText).toContain(squeezed(`เล่มที่ ${shownYear}`));
  await page.keyboard.press('Escape');
  const afterChosen = rowsOfTable<Line>((await (await read).json()) as RowTable);
  const numberOf = (rows: Line[], code: string) => rows.find((row) => row.code === code)?.certificate ?? null;
  const firstNumber = numberOf(afterChosen, first);
  expect(firstNumber).not.toBeNull();
  expect(numberOf(afterChosen, second)).toBe(firstNumber! + 1);
  // The attachment's line is the certificate's sequence.
  const line = afterChosen.find((row) => row.code === first)!;
  expect(chosenText).toContain(squeezed(`ลำดับที่ ${line.sequence} ในแบบ`));

  read = listed();
  await page.getByTestId('taxYearCertificates').click();
  const allFile = await shownPdf(page, page.getByTestId('certificatesDocument'));
  expect(Number(/Pages:\s+(\d+)/.exec(pdfInfo(allFile))?.[1])).toBe(2 * afterChosen.length);
  await page.keyboard.press('Escape');
  const afterAll = rowsOfTable<Line>((await (await read).json()) as RowTable);
  expect(numberOf(afterAll, first)).toBe(firstNumber);
  expect(numberOf(afterAll, second)).toBe(firstNumber! + 1);
  expect(afterAll.every((row) => row.certificate !== null)).toBe(true);
  expect(new Set(afterAll.map((row) => row.certificate)).size).toBe(afterAll.length);
  await expect(rowWith(page, 'taxYearGrid', 'code', first).locator('[col-id="certificate"]')).toHaveText(String(firstNumber));
});

test('the personnel detail shows the address the forms print', async () => {
  await openTab(page, 'MainForm', 'UniTabSheet1');
  await expect(mainForm(page).getByTestId('field-address')).not.toHaveValue('');
});
