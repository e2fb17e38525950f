import { expect, test } from '@playwright/test';
import { acknowledgeBox, loginForm, msgbox, openLogin, typeCredentials } from './support';

const sessionLost = 'session Timeout. กรุณาเข้าใช้งานใหม่';

test('a later box replaces an ordinary one still open', async ({ page }) => {
  await openLogin(page);
  await page.route('**/api/login', (route) =>
    route.fulfill({
      json: {
        loggedIn: false,
        failed: true,
        messages: [
          { kind: 'information', text: 'first box', buttons: ['OK'] },
          { kind: 'error', text: 'second box', buttons: ['OK'] },
        ],
      },
    }),
  );
  await typeCredentials(page, 'admin', 'admin');
  await loginForm(page).getByTestId('UniButton1').click();
  await expect(msgbox(page)).toHaveAttribute('data-kind', 'error');
  await acknowledgeBox(page, 'second box');
  await expect(msgbox(page)).toHaveCount(0);
  await expect(loginForm(page).getByTestId('UniEdit1')).toHaveValue('admin');
});

test('the lost-session box stays when a later box arrives; only its OK starts over, then the later box shows', async ({ page, context }) => {
  await openLogin(page);
  // The settings answer is held back until the lost-session box is up, then comes with a box
  // of its own and values that show when the page has taken it in.
  let release = () => {};
  const held = new Promise<void>((resolve) => (release = resolve));
  await page.route('**/api/settings/show', async (route) => {
    await held;
    await route.fulfill({
      json: {
        shown: true,
        values: { server: 'later-server', database: 'later-db', port: '1433' },
        hasUser: false,
        hasPassword: false,
        messages: [{ kind: 'information', text: 'later box', buttons: ['OK'] }],
      },
    });
  });
  await page.keyboard.press('F4');
  await expect(loginForm(page).getByTestId('UniTabSheet3')).toBeVisible();

  await loginForm(page).getByTestId('UniTabSheet1').click();
  await typeCredentials(page, 'admin', 'admin');
  await context.clearCookies();
  await loginForm(page).getByTestId('UniButton1').click();
  await expect(msgbox(page).getByTestId('msgboxText')).toHaveText(sessionLost);

  release();
  await expect(loginForm(page).getByTestId('UniEdit3')).toHaveValue('later-server');
  await expect(msgbox(page).getByTestId('msgboxText')).toHaveText(sessionLost);
  await expect(loginForm(page).getByTestId('UniEdit1')).toHaveValue('admin');

  await msgbox(page).getByRole('button', { name: 'OK', exact: true }).click();
  await acknowledgeBox(page, 'later box');
  await expect(loginForm(page).getByTestId('UniEdit1')).toHaveValue('');
  await expect(loginForm(page).getByTestId('UniTabSheet3')).toHaveCount(0);
});
