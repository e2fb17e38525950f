import { existsSync, readFileSync, renameSync } from 'node:fs';
import { join } from 'node:path';
import { expect, test, type Page } from '@playwright/test';
import { acknowledgeBox, loginForm, openLogin, tabHeader } from './support';

const settingsBoxes = (page: Page) => {
  const form = loginForm(page);
  return {
    server: form.getByTestId('UniEdit3'),
    database: form.getByTestId('UniEdit4'),
    user: form.getByTestId('UniEdit5'),
    password: form.getByTestId('UniEdit6'),
    port: form.getByTestId('UniEdit7'),
  };
};

async function expectSettingsTabInFront(page: Page) {
  await expect(loginForm(page).getByTestId('UniTabSheet3')).toHaveText(' ตั้งค่าฐานข้อมูล');
  await expect(tabHeader(page, 'UniLoginForm1', 'UniTabSheet3')).toHaveAttribute('aria-selected', 'true');
}

for (const key of ['F4', 'Shift+F4', 'Control+Alt+F4']) {
  test(`${key} reveals the settings with the stored server, database and port`, async ({ page }) => {
    await openLogin(page);
    await page.keyboard.press(key);
    await expectSettingsTabInFront(page);
    const boxes = settingsBoxes(page);
    await expect(boxes.server).not.toHaveValue('');
    await expect(boxes.database).not.toHaveValue('');
    await expect(boxes.port).not.toHaveValue('');
    // The stored credentials never reach the browser.
    await expect(boxes.user).toHaveValue('');
    await expect(boxes.password).toHaveValue('');
    await expect(boxes.user).toHaveAttribute('type', 'password');
    await expect(boxes.password).toHaveAttribute('type', 'password');
  });
}

test('other keys leave the settings tab hidden', async ({ page }) => {
  await openLogin(page);
  for (const key of ['F3', 'F2', 'Escape', 'Enter']) await page.keyboard.press(key);
  await expect(loginForm(page).getByTestId('UniTabSheet3')).toHaveCount(0);
});

test('F4 again refills the boxes from the server and brings the tab back to front', async ({ page }) => {
  await openLogin(page);
  await page.keyboard.press('F4');
  const boxes = settingsBoxes(page);
  await expect(boxes.server).not.toHaveValue('');
  const stored = await boxes.server.inputValue();
  await boxes.server.fill('edited-but-not-saved');
  await boxes.user.fill('someone');
  await loginForm(page).getByTestId('UniTabSheet1').click();
  await page.keyboard.press('F4');
  await expectSettingsTabInFront(page);
  await expect(boxes.server).toHaveValue(stored);
  await expect(boxes.user).toHaveValue('');
});

test('the test button connects with the stored settings, not the typed ones', async ({ page }) => {
  await openLogin(page);
  await page.keyboard.press('F4');
  const boxes = settingsBoxes(page);
  await expect(boxes.server).not.toHaveValue('');
  await boxes.server.fill('no-such-server.invalid');
  await loginForm(page).getByTestId('UniButton3').click();
  await acknowledgeBox(page, 'เชื่อมต่อข้อมูลสำเร็จ');
});

test('F4 without a settings file shows empty boxes and logs the missing file', async ({ page }) => {
  const programDir = process.env.SALARY_PROGRAM_DIR;
  test.skip(!programDir, 'needs SALARY_PROGRAM_DIR, the installed program folder');
  const settingsFile = join(programDir!, 'files', 'etc', 'jdata.ini');
  const movedAway = `${settingsFile}.moved-by-test`;
  const logFile = join(programDir!, 'log', `${localDate()}.log`);
  const logBefore = readLog(logFile).length;
  renameSync(settingsFile, movedAway);
  try {
    await openLogin(page);
    await page.keyboard.press('F4');
    await expectSettingsTabInFront(page);
    for (const box of Object.values(settingsBoxes(page))) await expect(box).toHaveValue('');
    await expect.poll(() => readLog(logFile).subarray(logBefore).toString('utf8')).toContain('No conf file ->');
  } finally {
    renameSync(movedAway, settingsFile);
  }
});

const readLog = (file: string) => (existsSync(file) ? readFileSync(file) : Buffer.alloc(0));

function localDate() {
  const now = new Date();
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
}

const keyDemands = [
  { case: 'the key given is sent with the call again', key: 'a-setup-key' as string | null },
  { case: 'cancelling the prompt sends nothing more', key: null },
];

for (const { case: name, key } of keyDemands) {
  test(`a settings call that demands the setup key asks for it: ${name}`, async ({ page }) => {
    await openLogin(page);
    const bodies: unknown[] = [];
    await page.route('**/api/settings/show', async (route) => {
      bodies.push(route.request().postDataJSON());
      if (bodies.length === 1) return route.fulfill({ json: { keyRequired: true, failed: true } });
      return route.continue();
    });
    await page.keyboard.press('F4');
    const prompt = page.getByRole('dialog').filter({ has: page.getByTestId('setupKey') });
    await expect(prompt).toBeVisible();
    await expect(page.getByTestId('msgbox')).toHaveCount(0);
    if (key === null) {
      await prompt.getByRole('button', { name: 'Cancel' }).click();
      await expect(prompt).toBeHidden();
      await expect(settingsBoxes(page).server).toHaveValue('');
      expect(bodies).toEqual([{}]);
    } else {
      await page.getByTestId('setupKeyInput').fill(key);
      await page.getByTestId('setupKeyInput').press('Enter');
      await expect(settingsBoxes(page).server).not.toHaveValue('');
      expect(bodies).toEqual([{}, { setupKey: key }]);
    }
    await expectSettingsTabInFront(page);
  });
}
