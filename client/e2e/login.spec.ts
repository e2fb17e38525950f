import { expect, test } from '@playwright/test';
import { acknowledgeBox, loginForm, logIn, mainForm, msgbox, openLogin, tabHeader, typeCredentials } from './support';

test('the login screen shows its captions, with the settings tab hidden', async ({ page }) => {
  await openLogin(page);
  const form = loginForm(page);
  await expect(form.getByTestId('UniLoginForm1Caption')).toHaveText('Marisco Salary ');
  await expect(form.getByText('ระบบเงินเดือน องค์การบริหารส่วนจังหวัดมาริสโก')).toBeVisible();
  await expect(form.getByTestId('logo')).toHaveAttribute('src', 'logo.png');
  await expect(form.getByTestId('UniTabSheet1')).toHaveText('เข้าระบบ');
  await expect(form.getByTestId('UniTabSheet2')).toHaveText('ติดต่อสอบถาม');
  await expect(form.getByTestId('UniTabSheet3')).toHaveCount(0);
  await expect(form.getByTestId('UniEdit2')).toHaveAttribute('type', 'password');
  await expect(form.getByTestId('UniButton1')).toHaveText('ตกลง');
  await expect(form.getByTestId('UniButton2')).toHaveText('ยกเลิก');
  const demo = form.getByTestId('demoLink');
  await expect(demo).toHaveText(':: เชิญทดสอบ Version Demo Online');
  await expect(demo).toHaveAttribute('target', '_blank');
});

test('admin logs in and sees the main window', async ({ page }) => {
  await logIn(page, 'admin', 'admin');
  const caption = mainForm(page).getByTestId('MainFormCaption');
  await expect(caption).toContainText('Marisco Salary v.1.0.0.0 Server : ');
  await expect(caption).toContainText(/ User : \S/);
  await expect(mainForm(page).getByTestId('StatusBar')).not.toBeEmpty();
  await expect(loginForm(page)).toHaveCount(0);
  expect(await page.title()).toBe('E-service Marisco');
});

test('each demo user reaches the main window', async ({ page }) => {
  for (const [userName, password] of [['user1', 'user1'], ['user2', 'user2']]) {
    await logIn(page, userName, password);
    await expect(mainForm(page).getByTestId('MainFormCaption')).toContainText(' User : ');
  }
});

const refusals = [
  { case: 'wrong password', userName: 'admin', password: 'wrong', text: 'ไม่พบผู้ใช้งานหรือรหัสผ่านไม่ถูกต้อง' },
  { case: 'empty user name', userName: '', password: 'admin', text: 'กรุณาระบุผู้ใช้งานและรหัสผ่าน' },
  { case: 'both boxes empty', userName: '', password: '', text: 'กรุณาระบุผู้ใช้งานและรหัสผ่าน' },
  { case: 'a name of one blank is looked up', userName: ' ', password: 'admin', text: 'ไม่พบผู้ใช้งานหรือรหัสผ่านไม่ถูกต้อง' },
  { case: 'blanks around the name are not trimmed', userName: ' admin ', password: 'admin', text: 'ไม่พบผู้ใช้งานหรือรหัสผ่านไม่ถูกต้อง' },
];

for (const refusal of refusals) {
  test(`login refused: ${refusal.case}`, async ({ page }) => {
    await openLogin(page);
    await typeCredentials(page, refusal.userName, refusal.password);
    await loginForm(page).getByTestId('UniButton1').click();
    await acknowledgeBox(page, refusal.text);
    // The screen stays open with the boxes as typed.
    await expect(loginForm(page).getByTestId('UniEdit1')).toHaveValue(refusal.userName);
    await expect(loginForm(page).getByTestId('UniEdit2')).toHaveValue(refusal.password);
    await expect(mainForm(page)).toHaveCount(0);
  });
}

test('Enter in the password box logs in', async ({ page }) => {
  await openLogin(page);
  await typeCredentials(page, 'admin', 'admin');
  await loginForm(page).getByTestId('UniEdit2').press('Enter');
  await expect(mainForm(page)).toBeVisible();
});

test('Enter in the user box sends nothing; the login sends the boxes as typed', async ({ page }) => {
  await openLogin(page);
  const sent: unknown[] = [];
  page.on('request', (request) => {
    if (new URL(request.url()).pathname === '/api/login') sent.push(request.postDataJSON());
  });
  await typeCredentials(page, ' admin', 'pass word ');
  await loginForm(page).getByTestId('UniEdit1').press('Enter');
  await loginForm(page).getByTestId('UniEdit2').press('Enter');
  await acknowledgeBox(page, 'ไม่พบผู้ใช้งานหรือรหัสผ่านไม่ถูกต้อง');
  expect(sent).toEqual([{ username: ' admin', password: 'pass word ' }]);
});

test('a failed attempt can be followed by a successful one', async ({ page }) => {
  await openLogin(page);
  await typeCredentials(page, 'admin', 'nope');
  await loginForm(page).getByTestId('UniButton1').click();
  await acknowledgeBox(page, 'ไม่พบผู้ใช้งานหรือรหัสผ่านไม่ถูกต้อง');
  await loginForm(page).getByTestId('UniEdit2').fill('admin');
  await loginForm(page).getByTestId('UniButton1').click();
  await expect(mainForm(page)).toBeVisible();
  await expect(msgbox(page)).toBeHidden();
});

test('the contact tab names the organisation', async ({ page }) => {
  await openLogin(page);
  await loginForm(page).getByTestId('UniTabSheet2').click();
  await expect(tabHeader(page, 'UniLoginForm1', 'UniTabSheet2')).toHaveAttribute('aria-selected', 'true');
  await expect(loginForm(page).getByTestId('UniTabSheet2-pane')).toContainText('องค์การบริหารส่วนจังหวัดมาริสโก');
});
