import { expect, type Page } from '@playwright/test';
import { renameSync } from 'node:fs';
import { join } from 'node:path';
import { test } from '@playwright/test';
import { acknowledgeBox, columnCells, grid, mainForm, openTab, pdfInfo, pdfText, pickedMonthKey, pickMonthBack, shareLoggedInWindow, shownPdf as shownPdfOf, squeezed, tabHeader } from './support';

// The payslip and group summary tabs on the demo data of group 01. The PDFs are read back from
// the page (the frame shows the page's own copy) and checked with poppler's tools.

const sharedWindow = shareLoggedInWindow('user1');
let page: Page;

// The payslip and the summary keep the system's own spelling of July.
const thaiMonths = ['มกราคม', 'กุมภาพันธ์', 'มีนาคม', 'เมษายน', 'พฤษภาคม', 'มิถุนายน', 'กรกฏาคม', 'สิงหาคม', 'กันยายน', 'ตุลาคม', 'พฤศจิกายน', 'ธันวาคม'];
const monthName = (key: string) => thaiMonths[Number(key.slice(4)) - 1];
const buddhistYear = (key: string) => String(Number(key.slice(0, 4)) + 543);
const amountsIn = (text: string) => (text.match(/\d{1,3}(?:,\d{3})*\.\d\d/g) ?? []).sort();

const frame = (id: string) => mainForm(page).getByTestId(id);
const isFront = (screen: string, sheet: string) => expect(tabHeader(page, screen, sheet)).toHaveAttribute('aria-selected', 'true');

/** Waits until the frame shows a PDF other than `before`, then writes the page's copy to a file. */
const shownPdf = (id: string, before: string | null = null) => shownPdfOf(page, frame(id), before);
const pagesOf = (file: string) => Number(/Pages:\s+(\d+)/.exec(pdfInfo(file))?.[1]);

test.beforeAll(() => {
  page = sharedWindow();
});


test('UniBitBtn7 fronts the personnel tab and shows the selected employee’s payslip', async () => {
  // The second employee as the grid shows them.
  await openTab(page, 'UniPageControl2', 'UniTabSheet4');
  await columnCells(page, 'UniDBGrid1', 'name').nth(1).click();
  const name = (await columnCells(page, 'UniDBGrid1', 'name').nth(1).textContent())!.trim();

  // The payslip tab brings the personnel list with it; the button does so again.
  await openTab(page, 'UniPageControl2', 'UniTabSheet5');
  await openTab(page, 'UniPageControl1', 'UniTabSheet3');
  await openTab(page, 'UniPageControl4', 'UniTabSheet9');
  await openTab(page, 'UniPageControl4', 'UniTabSheet8');
  await isFront('UniPageControl2', 'UniTabSheet4');
  await openTab(page, 'UniPageControl2', 'UniTabSheet5');
  await isFront('UniPageControl1', 'UniTabSheet3');

  await frame('UniBitBtn7').click();
  await isFront('UniPageControl2', 'UniTabSheet4');
  const text = squeezed(pdfText(await shownPdf('UniURLFrame1')));
  const month = await pickedMonthKey(page);
  expect(text).toContain(squeezed(name));
  expect(text).toContain(squeezed(`เดือน ${monthName(month)} พ.ศ. ${buddhistYear(month)}`));
});

test('the payslip names the picker’s month and keeps the searched month’s amounts', async () => {
  const before = await frame('UniURLFrame1').getAttribute('data-url');
  const searchedAmounts = amountsIn(pdfText(await shownPdf('UniURLFrame1')));
  expect(searchedAmounts.length).toBeGreaterThan(0);
  await pickMonthBack(page, 1);
  try {
    const month = await pickedMonthKey(page);
    await frame('UniBitBtn7').click();
    const text = pdfText(await shownPdf('UniURLFrame1', before));
    expect(squeezed(text)).toContain(squeezed(`เดือน ${monthName(month)} พ.ศ. ${buddhistYear(month)}`));
    expect(amountsIn(text)).toEqual(searchedAmounts);
  } finally {
    await pickMonthBack(page, -1);
  }
});

test('UniBitBtn7All prints one page per listed employee, counting the slips as it goes', async () => {
  const before = await frame('UniURLFrame1').getAttribute('data-url');
  // The print's answer is held back until the mask has shown the server's count, and the
  // server's progress answers are passed on as running: a quick print is then seen as a long one.
  let release!: () => void;
  const held = new Promise<void>((resolve) => (release = resolve));
  await page.route('**/api/documents/payslips', async (route) => {
    const response = await route.fetch();
    await held;
    await route.fulfill({ response });
  });
  await page.route('**/api/documents/progress', async (route) => {
    const response = await route.fetch();
    await route.fulfill({ response, json: { ...((await response.json()) as object), running: true } });
  });
  const sent = page.waitForRequest((request) => new URL(request.url()).pathname === '/api/documents/payslips');
  await frame('UniBitBtn7All').click();
  const listed = ((await sent).postDataJSON() as { order: unknown[] }).order.length;
  expect(listed).toBeGreaterThan(1);
  const count = listed.toLocaleString('en-US');
  await expect(page.getByTestId('busyProgressText')).toHaveText(`พิมพ์แล้ว ${count} จาก ${count} ใบ`);
  release();
  const file = await shownPdf('UniURLFrame1', before);
  await expect(page.getByTestId('busyMask')).toBeHidden();
  expect(pagesOf(file)).toBe(listed);
  await page.unroute('**/api/documents/payslips');
  await page.unroute('**/api/documents/progress');
});

test('UniBitBtn8 fronts the catalogue tab and shows the group summary on 340 x 216 mm pages', async () => {
  await openTab(page, 'UniPageControl4', 'UniTabSheet9');
  await isFront('UniPageControl2', 'UniTabSheet4');
  await frame('UniBitBtn8').click();
  await isFront('UniPageControl2', 'UniTabSheet5');
  const file = await shownPdf('UniURLFrame2');
  await expect(page.getByTestId('busyMask')).toBeHidden();
  const size = /Page size:\s+([\d.]+) x ([\d.]+) pts/.exec(pdfInfo(file))!;
  expect(Math.round((Number(size[1]) * 25.4) / 72)).toBe(340);
  expect(Math.round((Number(size[2]) * 25.4) / 72)).toBe(216);
  const month = await pickedMonthKey(page);
  const text = squeezed(pdfText(file));
  expect(text).toContain(squeezed('บัญชีสรุปรายการรวมรายรับรายจ่าย'));
  expect(text).toContain(squeezed(`ประจำเดือน${monthName(month)} ${buddhistYear(month)}`));
  // The monthly export grid shows the printed month.
  await openTab(page, 'UniPageControl4', 'UniTabSheet10');
  await expect(grid(page, 'UniDBGrid6').locator('.ag-row').first()).toBeVisible();
  await openTab(page, 'UniPageControl4', 'UniTabSheet9');
});

test('a missing summary template is refused with its box and the frame keeps its PDF', async () => {
  const folder = join(process.env.SALARY_PROGRAM_DIR ?? '', 'files', 'report');
  const template = join(folder, 'rpttotalsalary01.fr3');
  const before = await frame('UniURLFrame2').getAttribute('data-url');
  expect(before).not.toBe('');
  renameSync(template, `${template}.away`);
  try {
    await frame('UniBitBtn8').click();
    await acknowledgeBox(page, 'ไม่พบไฟล์รายงานกรุณาตรวจสอบ');
    await expect(page.getByTestId('busyMask')).toBeHidden();
    await expect(frame('UniURLFrame2')).toHaveAttribute('data-url', before!);
  } finally {
    renameSync(`${template}.away`, template);
  }
});
