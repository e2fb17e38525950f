import { expect, test, type Page } from '@playwright/test';
import { acknowledgeBox, loginForm, logIn, mainForm, openLogin, typeCredentials } from './support';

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
