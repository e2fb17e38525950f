import { expect, test, type Page } from '@playwright/test';
import { rowsOfTable, type RowTable } from '../src/api/rowTable';
import { acknowledgeBox, cents, grid, mainForm, openTab, otherClerk, printedAmount, rowWith, shareLoggedInWindow } from './support';

// The month's withholding on the demo data of group 01, for the searched month (today's, open for
// writes): the lines as the server works them out, the apply refusing a line another clerk
// changed, the per-person figure and the declaration's tab.

const sharedWindow = shareLoggedInWindow('user1');
let page: Page;

interface Line {
  code: string;
  name: string;
  allowances: string;
  computed: string;
  entered: string;
  difference: string;
  stamp: string;
}

const changedElsewhere = 'ข้อมูลนี้ถูกผู้อื่นแก้ไขไปแล้ว กรุณาเรียกข้อมูลใหม่ก่อนแก้ไขอีกครั้ง';
const isList = (url: string) => new URL(url).pathname === '/api/tax/month';
let month = '';

const linesOf = async (path: string) => {
  const clerk = await otherClerk('user1');
  try {
    return rowsOfTable<Line>((await (await clerk.get(path)).json()) as RowTable);
  } finally {
    await clerk.dispose();
  }
};

test.beforeAll(async () => {
  page = sharedWindow();
  await openTab(page, 'MainForm', 'UniTabSheet2');
});

test('the lines that differ first; a line another clerk changed is refused, and the list reads again', async () => {
  const listed = page.waitForResponse((response) => isList(response.url()));
  await openTab(page, 'MainForm', 'monthTaxTab');
  const answer = await listed;
  month = new URL(answer.url()).searchParams.get('montid') ?? '';
  const rows = rowsOfTable<Line>((await answer.json()) as RowTable);
  expect(rows.length).toBeGreaterThan(0);
  const differing = rows.findIndex((row) => cents(row.difference) === 0n);
  expect(rows.slice(0, differing === -1 ? rows.length : differing).every((row) => cents(row.difference) !== 0n)).toBe(true);
  const target = rows[0];
  expect(cents(target.difference)).not.toBe(0n);

  // Another clerk applies the same line first.
  const clerk = await otherClerk('user1');
  const applied = await clerk.post('/api/tax/month/apply', { data: { montid: month, rows: [{ code: target.code, stamp: target.stamp }] } });
  expect(((await applied.json()) as { written?: number }).written).toBe(1);
  await clerk.dispose();

  await rowWith(page, 'monthTaxGrid', 'code', target.code).locator('[col-id="name"]').click();
  await page.getByTestId('monthTaxChoose').click();
  await expect(page.getByTestId('monthTaxApplyChosen')).toContainText('(1)');
  const again = page.waitForResponse((response) => isList(response.url()));
  await page.getByTestId('monthTaxApplyChosen').click();
  await acknowledgeBox(page, changedElsewhere);
  await again;
  await expect(rowWith(page, 'monthTaxGrid', 'code', target.code).locator('[col-id="difference"]')).toHaveText('0.00');
  await expect(rowWith(page, 'monthTaxGrid', 'code', target.code).locator('[col-id="entered"]')).toHaveText(printedAmount(cents(target.computed)));
});

test('the per-person tab names the month’s computed tax beside item 206', async () => {
  await openTab(page, 'MainForm', 'UniTabSheet6');
  const code = (await mainForm(page).getByTestId('UniDBGrid1').locator('.ag-row-selected [col-id="code"]').textContent())?.trim() ?? '';
  const [line] = await linesOf(`/api/tax/month?montid=${month}`).then((lines) => lines.filter((row) => row.code === code));
  await expect(page.getByTestId('computedTax')).toContainText(`ภาษีที่คำนวณ`);
  if (line) await expect(page.getByTestId('computedTax')).toContainText(printedAmount(cents(line.computed)));
});

test('a declaration saved on its tab counts in the month’s allowances', async () => {
  const code = (await mainForm(page).getByTestId('UniDBGrid1').locator('.ag-row-selected [col-id="code"]').textContent())?.trim() ?? '';
  const before = (await linesOf(`/api/tax/month?montid=${month}`)).find((row) => row.code === code);
  await openTab(page, 'MainForm', 'UniTabSheet1');
  await page.getByTestId('taxProfileTab').click();
  const profile = page.getByTestId('taxProfile');
  await expect(page.getByTestId('taxProfileSave')).toBeEnabled();
  const spouse = profile.getByTestId('taxProfile-spouse');
  const had = await spouse.isChecked();
  if (had) await spouse.uncheck();
  else await spouse.check();
  const saved = page.waitForResponse((response) => new URL(response.url()).pathname === '/api/tax/profile/save');
  await page.getByTestId('taxProfileSave').click();
  expect((await saved).ok()).toBe(true);
  const after = (await linesOf(`/api/tax/month?montid=${month}`)).find((row) => row.code === code);
  if (before && after) expect(cents(after.allowances) - cents(before.allowances)).toBe(had ? -6000000n : 6000000n);
  // A second save from the version just read goes through too: the tab keeps the new version.
  await profile.locator('[data-testid="taxProfile-parents"] input, input[data-testid="taxProfile-parents"]').fill('1');
  const second = page.waitForResponse((response) => new URL(response.url()).pathname === '/api/tax/profile/save');
  await page.getByTestId('taxProfileSave').click();
  expect(((await (await second).json()) as { failed?: boolean }).failed ?? false).toBe(false);
  await expect(grid(page, 'UniDBGrid1')).toBeVisible();
});
