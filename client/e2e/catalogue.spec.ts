import { expect, test } from '@playwright/test';
import { logIn, mainForm, openTab } from './support';

// Who may change the item catalogue, as the browser shows it (the server's refusal is in the
// access matrix of the server's tests).

const navigatorButtons = ['first', 'prior', 'next', 'last', 'insert', 'delete', 'edit', 'post', 'cancel', 'refresh'];

test('anyone but the catalogue administrator browses a read-only catalogue', async ({ page }) => {
  await logIn(page, 'user1', 'user1');
  await openTab(page, 'MainForm', 'UniTabSheet5');
  const catalogue = mainForm(page).getByTestId('UniDBGrid2');
  await expect(catalogue.locator('.ag-row').first()).toBeVisible();
  for (const button of navigatorButtons) await expect(page.getByTestId(`UniDBNavigator1-${button}`)).toBeDisabled();
});

test('the catalogue administrator gets a working navigator', async ({ page }) => {
  await logIn(page, 'admin', 'admin');
  await openTab(page, 'MainForm', 'UniTabSheet5');
  await expect(mainForm(page).getByTestId('UniDBGrid2').locator('.ag-row').first()).toBeVisible();
  await expect(page.getByTestId('UniDBNavigator1-refresh')).toBeEnabled();
  await page.getByTestId('UniDBNavigator1-last').click();
  await expect(mainForm(page).getByTestId('UniDBGrid2').locator('.ag-row-selected')).toHaveCount(1);
});
