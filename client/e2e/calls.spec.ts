import { expect, test, type Request } from '@playwright/test';
import { loginForm, logIn, mainForm, openLogin, typeCredentials } from './support';

const pathOf = (request: Request) => new URL(request.url()).pathname;
const hex32 = /^[0-9a-f]{32}$/;

test('every POST carries a JSON body and a request id of its own; a GET carries neither', async ({ page }) => {
  const requests = new Map<string, Request>();
  page.on('request', (request) => {
    const call = `${request.method()} ${pathOf(request)}`;
    if (!requests.has(call)) requests.set(call, request);
  });
  await logIn(page);
  const sent = async (call: string) => {
    const request = requests.get(call);
    expect(request, call).toBeDefined();
    return { headers: await request!.allHeaders(), body: request!.postData() };
  };
  const session = await sent('POST /api/session');
  const login = await sent('POST /api/login');
  const workspace = await sent('GET /api/workspace');
  for (const post of [session, login]) {
    expect(post.headers['x-request-id']).toMatch(hex32);
    expect(post.headers['content-type']).toBe('application/json');
  }
  expect(session.headers['x-request-id']).not.toBe(login.headers['x-request-id']);
  expect(session.body).toBe('{}');
  expect(JSON.parse(login.body!)).toEqual({ username: 'admin', password: 'admin' });
  expect(workspace.body).toBeNull();
  expect(workspace.headers['content-type']).toBeUndefined();
  expect(workspace.headers['x-request-id']).toBeUndefined();
});

// The first request reaches the server, which acts on it, but its answer never reaches the
// page. The page must send the same request again, and the server must not act twice: a
// second login in a logged-in session would be refused.
for (const path of ['/api/login', '/api/workspace']) {
  test(`a lost answer of ${path} is asked for again with the same request, and the main window opens`, async ({ page }) => {
    await openLogin(page);
    const sent: Record<string, string>[] = [];
    let noticeSeen = () => {};
    const retryMayGo = new Promise<void>((resolve) => (noticeSeen = resolve));
    await page.route(
      (url) => url.pathname === path,
      async (route) => {
        sent.push(await route.request().allHeaders());
        if (sent.length === 1) {
          await route.fetch();
          return route.abort('connectionreset');
        }
        await retryMayGo;
        return route.continue();
      },
    );
    await typeCredentials(page, 'admin', 'admin');
    await loginForm(page).getByTestId('UniButton1').click();

    const notice = page.getByTestId('connectionNotice');
    await expect(notice).toContainText('Connection Error');
    await expect(notice).toContainText('Retrying...');
    noticeSeen();
    await expect(mainForm(page).getByTestId('MainFormCaption')).toContainText(' User : ');
    await expect(notice).toBeHidden();
    await expect(page.getByTestId('msgbox')).toHaveCount(0);

    expect(sent).toHaveLength(2);
    expect(sent[1]['x-request-id']).toBe(sent[0]['x-request-id']);
    if (path === '/api/login') expect(sent[0]['x-request-id']).toMatch(hex32);
  });
}
