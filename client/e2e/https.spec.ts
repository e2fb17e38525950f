import { expect, request, test, type Browser, type Page } from '@playwright/test';
import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import { chmodSync, copyFileSync, mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { logIn, mainForm } from './support';

// A second server from the installed program, speaking HTTPS with a certificate made here, on the
// same demo database: a login and its lists over TLS, the Secure cookie, and the first load in
// brotli, which Chromium takes over HTTPS only.

const programDir = process.env.SALARY_PROGRAM_DIR ?? '';
let folder = '';
let server: ChildProcess | undefined;
let httpsURL = '';

function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const address = probe.address();
      probe.close(() => resolve(typeof address === 'object' && address ? address.port : 0));
    });
  });
}

test.beforeAll(async () => {
  test.skip(!programDir, 'needs SALARY_PROGRAM_DIR, the installed program folder');
  folder = mkdtempSync(join(tmpdir(), 'salary-https-'));
  const etc = join(folder, 'files', 'etc');
  mkdirSync(join(etc, 'tls'), { recursive: true });
  copyFileSync(join(programDir, 'salary'), join(folder, 'salary'));
  chmodSync(join(folder, 'salary'), 0o755);
  symlinkSync(join(programDir, 'web'), join(folder, 'web'));
  copyFileSync(join(programDir, 'files', 'etc', 'jdata.defaults.ini'), join(etc, 'jdata.defaults.ini'));
  execFileSync('openssl', ['req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256', '-nodes',
    '-keyout', join(etc, 'tls', 'server.key'), '-out', join(etc, 'tls', 'server.pem'), '-days', '1',
    '-subj', '/CN=localhost', '-addext', 'subjectAltName=IP:127.0.0.1,DNS:localhost'], { stdio: 'ignore' });
  chmodSync(join(etc, 'tls', 'server.key'), 0o600);
  writeFileSync(join(etc, 'jdata.ini'), [
    '[SECURITY]', 'DB_DRIVER=SQLite', `DB_NAME=${join(programDir, 'files', 'demo.db')}`,
    '[SERVER]', 'TLS_CERTIFICATE=etc/tls/server.pem', 'TLS_KEY=etc/tls/server.key', 'BACKUP_TIME=', '',
  ].join('\n'));
  const port = await freePort();
  httpsURL = `https://127.0.0.1:${port}`;
  server = spawn(join(folder, 'salary'), [], {
    env: { ...process.env, SALARY_TEST_PORT: String(port), ASAN_OPTIONS: 'detect_leaks=0' },
    stdio: 'ignore',
  });
  const api = await request.newContext({ ignoreHTTPSErrors: true });
  await expect.poll(async () => (await api.get(`${httpsURL}/api/health`).catch(() => null))?.status(),
    { timeout: 20_000 }).toBe(200);
  await api.dispose();
});

test.afterAll(() => {
  server?.kill('SIGTERM');
  if (folder) rmSync(folder, { recursive: true, force: true });
});

/**
 * The bytes of a first load of the login screen as they came over the wire, and each file's
 * encoding. `acceptEncoding` stands in for the browser's own header where Chromium's differs by
 * address: over plain HTTP to a machine of the office's network it offers gzip and deflate only,
 * where to a loopback address it offers brotli as well.
 */
async function firstLoad(browser: Browser, baseURL: string, acceptEncoding?: string) {
  const context = await browser.newContext({
    baseURL,
    ignoreHTTPSErrors: true,
    extraHTTPHeaders: acceptEncoding ? { 'Accept-Encoding': acceptEncoding } : {},
  });
  const page = await context.newPage();
  const encodings = new Map<string, string>();
  let bytes = 0;
  page.on('requestfinished', async (finished) => {
    const response = await finished.response();
    if (!response) return;
    bytes += (await finished.sizes()).responseBodySize;
    encodings.set(new URL(finished.url()).pathname, response.headers()['content-encoding'] ?? 'identity');
  });
  await page.goto('/', { waitUntil: 'networkidle' });
  await expect(page.getByTestId('UniLoginForm1').getByTestId('UniEdit1')).toBeVisible();
  await context.close();
  return { bytes, encodings };
}

test('a login and its lists over HTTPS, with a Secure session cookie', async ({ browser }) => {
  const context = await browser.newContext({ baseURL: httpsURL, ignoreHTTPSErrors: true });
  const page: Page = await context.newPage();
  await logIn(page, 'user1', 'user1');
  await expect(mainForm(page)).toBeVisible();
  await expect(page.getByTestId('UniDBGrid1').locator('.ag-row').first()).toBeVisible();
  const cookies = (await context.cookies()).filter((cookie) => cookie.name.startsWith('sid_'));
  expect(cookies.length).toBeGreaterThan(0);
  for (const cookie of cookies) {
    expect(cookie.secure).toBe(true);
    expect(cookie.httpOnly).toBe(true);
  }
  await context.close();
});

test('the first load over HTTPS comes in brotli and is smaller than over plain HTTP', async ({ browser, baseURL }) => {
  const overTls = await firstLoad(browser, httpsURL);
  const plain = await firstLoad(browser, baseURL ?? '', 'gzip, deflate');
  const scripts = [...overTls.encodings].filter(([path]) => /\.(js|css)$/.test(path));
  expect(scripts.length).toBeGreaterThan(0);
  for (const [path, encoding] of scripts) expect(encoding, path).toBe('br');
  for (const [path, encoding] of [...plain.encodings].filter(([path]) => /\.(js|css)$/.test(path)))
    expect(encoding, path).toBe('gzip');
  expect(overTls.bytes).toBeLessThan(plain.bytes);
});
