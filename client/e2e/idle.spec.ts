import { expect, test, type Page } from '@playwright/test';
import { mainForm, openTab, shareLoggedInWindow } from './support';

// The main window at rest: no redraws, no calls, and no elements left behind by tab visits.

const sharedWindow = shareLoggedInWindow('user1');
let page: Page;

test.beforeAll(() => {
  page = sharedWindow();
});

/** Chromium's own count of the time the page spent running script, in seconds. */
async function scriptSeconds(metrics: () => Promise<{ metrics: { name: string; value: number }[] }>) {
  const { metrics: all } = await metrics();
  return all.find((metric) => metric.name === 'ScriptDuration')?.value ?? NaN;
}

const elementCount = () => page.evaluate(() => document.getElementsByTagName('*').length);

test('left alone, the main window runs no script to speak of and calls nothing', async () => {
  await expect(mainForm(page)).toBeVisible();
  await expect(page.getByTestId('busyMask')).toBeHidden();
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const metrics = () => cdp.send('Performance.getMetrics');
  // What the first lists set off has settled.
  await page.waitForTimeout(2000);
  const calls: string[] = [];
  page.on('request', (request) => {
    if (new URL(request.url()).pathname.startsWith('/api/')) calls.push(request.url());
  });
  const before = await scriptSeconds(metrics);
  await page.waitForTimeout(10_000);
  const spent = (await scriptSeconds(metrics)) - before;
  expect(spent).toBeLessThan(0.2);
  expect(calls).toEqual([]);
  await cdp.detach();
});

test('visiting every tab again and coming back leaves the page about as large as the first visit', async () => {
  const visits: [string, string][] = [
    ['UniPageControl2', 'UniTabSheet5'],
    ['UniPageControl1', 'UniTabSheet2'],
    ['UniPageControl3', 'UniTabSheet7'],
    ['UniPageControl3', 'UniTabSheet6'],
    ['UniPageControl1', 'UniTabSheet3'],
    ['UniPageControl4', 'UniTabSheet9'],
    ['UniPageControl4', 'UniTabSheet10'],
    ['UniPageControl4', 'UniTabSheet11'],
    ['UniPageControl4', 'UniTabSheet8'],
    ['UniPageControl2', 'UniTabSheet4'],
    ['UniPageControl1', 'UniTabSheet1'],
  ];
  const visitAll = async () => {
    for (const [screen, sheet] of visits) await openTab(page, screen, sheet);
    await expect(page.getByTestId('busyMask')).toBeHidden();
    await page.waitForTimeout(1000);
    return elementCount();
  };
  const first = await visitAll();
  for (let round = 0; round < 3; round++) await visitAll();
  expect(await elementCount()).toBeLessThanOrEqual(first * 1.1);
});
