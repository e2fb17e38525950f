import { expect, test, type Page } from '@playwright/test';
import {
  acknowledgeBox,
  columnTexts,
  filterBox,
  grid,
  loginForm,
  logIn,
  mainForm,
  openLogin,
  openTab,
  rowWith,
  typeCredentials,
} from './support';

test('the page title comes from the session', async ({ page }) => {
  await openLogin(page);
  await expect(page).toHaveTitle('E-service Marisco');
});

test('cancel ends the session; start again shows a fresh login', async ({ page }) => {
  await openLogin(page);
  await typeCredentials(page, 'admin', 'admin');
  await loginForm(page).getByTestId('UniButton2').click();
  await expect(page.getByTestId('SessionEnded')).toBeVisible();
  await expect(loginForm(page)).toHaveCount(0);
  await expect(mainForm(page)).toHaveCount(0);

  await page.getByTestId('startAgain').click();
  await expect(loginForm(page).getByTestId('UniEdit1')).toHaveValue('');
  await typeCredentials(page, 'admin', 'admin');
  await loginForm(page).getByTestId('UniButton1').click();
  await expect(mainForm(page)).toBeVisible();
});

const lostSessionActions = [
  {
    case: 'logging in',
    act: async (page: Page) => {
      await typeCredentials(page, 'admin', 'admin');
      await loginForm(page).getByTestId('UniButton1').click();
    },
  },
  { case: 'opening the settings', act: (page: Page) => page.keyboard.press('F4') },
];

for (const { case: name, act } of lostSessionActions) {
  test(`a lost session is reported when ${name}, then the login starts over`, async ({ page, context }) => {
    await openLogin(page);
    await context.clearCookies();
    await act(page);
    await acknowledgeBox(page, 'session Timeout. กรุณาเข้าใช้งานใหม่');
    await expect(loginForm(page).getByTestId('UniEdit1')).toHaveValue('');
    await expect(loginForm(page).getByTestId('UniTabSheet3')).toHaveCount(0);
    await typeCredentials(page, 'admin', 'admin');
    await loginForm(page).getByTestId('UniButton1').click();
    await expect(mainForm(page)).toBeVisible();
  });
}

test('two pages of one browser keep separate sessions', async ({ context }) => {
  const first = await context.newPage();
  await logIn(first, 'admin', 'admin');
  const second = await context.newPage();
  await logIn(second, 'user2', 'user2');
  const caption = (page: Page) => mainForm(page).getByTestId('MainFormCaption').textContent();
  expect(await caption(first)).not.toBe(await caption(second));
});

test('a login after a lost session starts clean: no filter, no open record, the first row selected', async ({ page, context }) => {
  const list = 'UniDBGrid1';
  const field = (column: string) => page.getByTestId('personnelDetail').getByTestId(`field-${column}`);
  await logIn(page, 'user1', 'user1');
  const allCodes = await columnTexts(page, list, 'code');
  // The row a fresh start selects (the list's first by code, wherever the grid's order shows it).
  const selectedCode = grid(page, list).locator('.ag-row-selected [col-id="code"]');
  await expect(selectedCode).toHaveCount(1);
  const first = (await selectedCode.textContent()) ?? '';
  const second = allCodes.find((code) => code !== first) ?? '';

  // A filter that leaves the first row out, and the second employee's record open for editing.
  await filterBox(page, list, 'code').fill(second);
  await filterBox(page, list, 'code').press('Enter');
  await expect.poll(() => columnTexts(page, list, 'code')).not.toContain(first);
  await rowWith(page, list, 'code', second).click();
  await openTab(page, 'MainForm', 'UniTabSheet1');
  await page.getByTestId('personnelDetail').getByTestId('Edit').click();
  await expect(field('name')).not.toHaveAttribute('readonly', '');

  await context.clearCookies();
  await mainForm(page).getByTestId('UniButton4').click();
  await acknowledgeBox(page, 'session Timeout. กรุณาเข้าใช้งานใหม่');
  await typeCredentials(page, 'user1', 'user1');
  await loginForm(page).getByTestId('UniButton1').click();
  await expect(mainForm(page)).toBeVisible();
  await expect(page.getByTestId('busyMask')).toBeHidden();

  await expect(filterBox(page, list, 'code')).toHaveValue('');
  await expect.poll(() => columnTexts(page, list, 'code')).toEqual(allCodes);
  await expect(selectedCode).toHaveText(first);
  await openTab(page, 'MainForm', 'UniTabSheet1');
  await expect(field('code')).toHaveValue(first);
  await expect(field('name')).toHaveAttribute('readonly', '');
});
