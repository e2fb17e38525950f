import { expect, type Page } from '@playwright/test';

export const loginForm = (page: Page) => page.getByTestId('UniLoginForm1');
export const mainForm = (page: Page) => page.getByTestId('MainForm');
export const msgbox = (page: Page) => page.getByTestId('msgbox');

export async function openLogin(page: Page) {
  await page.goto('/');
  await expect(loginForm(page).getByTestId('UniEdit1')).toBeVisible();
}

export async function typeCredentials(page: Page, userName: string, password: string) {
  await loginForm(page).getByTestId('UniEdit1').fill(userName);
  await loginForm(page).getByTestId('UniEdit2').fill(password);
}

export async function logIn(page: Page, userName = 'admin', password = 'admin') {
  await openLogin(page);
  await typeCredentials(page, userName, password);
  await loginForm(page).getByTestId('UniButton1').click();
  await expect(mainForm(page)).toBeVisible();
}

/** Expects the open box to say exactly this, then answers it with OK. */
export async function acknowledgeBox(page: Page, text: string) {
  await expect(msgbox(page).getByTestId('msgboxText')).toHaveText(text);
  await msgbox(page).getByRole('button', { name: 'OK', exact: true }).click();
  await expect(msgbox(page)).toBeHidden();
}

/** The tab header of the given sheet inside a screen, as the role=tab element. */
export const tabHeader = (page: Page, screen: string, sheet: string) =>
  page.getByTestId(screen).getByRole('tab').filter({ has: page.getByTestId(sheet) });
