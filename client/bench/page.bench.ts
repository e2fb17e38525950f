// The page as a clerk feels it, on the large benchmark database: each action from the input that
// started it to the frame that showed its last change (pageTiming.ts), in a window of its own per
// run, on the group with the most employees. scripts/bench.sh runs this in Chromium held to two
// processors and prints the medians. SALARY_BENCH_DEBUG=1 prints each run's last changes on screen
// with their times, to see what an action waited for; SALARY_BENCH_TRACE=<an action's name, or its
// start> records a Chromium trace of each of its runs, with the script's samples, to see where
// the browser's time went (bench-results/trace-N.json, for the DevTools' performance panel).
import { expect, test, type Page } from '@playwright/test';
import { arm, installTiming, median, settle, type Settled, type Timing } from './pageTiming';

const runs = Number(process.env.SALARY_BENCH_RUNS ?? 15);
const warmUps = Number(process.env.SALARY_BENCH_WARM_UPS ?? 2);
const user = process.env.SALARY_BENCH_USER ?? 'user1';
const password = process.env.SALARY_BENCH_PASSWORD ?? user;

const actions = [
  'login to a ready main window',
  'Search of a month',
  'a click on another employee',
  'the arrow key to the next employee',
  'saving one amount until the totals show it',
  'the per-item tab drawn',
  'the review tab drawn',
  "the review tab's chart drawn",
] as const;
type Action = (typeof actions)[number];

const grid = (id: string) => `[data-testid="${id}"]`;
const rowsOf = (id: string) => `${grid(id)} .ag-grid-scrolling-container .ag-row`;
const personRows = '^/api/ledger/person\\?';

/** The code in the personnel list's drawn row at this index. */
async function codeAt(page: Page, index: number) {
  const cell = page.locator(`${rowsOf('UniDBGrid1')}[row-index="${index}"] [col-id="code"]`);
  return ((await cell.textContent()) ?? '').trim();
}

/** The answers that show an employee's month in the per-person tab. */
const employeeShown = (code: string): Settled => ({
  answers: [`${personRows}kind=income&code=${code}&`, `${personRows}kind=deduction&code=${code}&`],
  gone: ['[data-testid="busyMask"]'],
});

const traced = process.env.SALARY_BENCH_TRACE || null;
const traceCategories = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'disabled-by-default-v8.cpu_profiler', 'v8.execute', 'blink', 'cc'];
let tracedRun = 0;

async function timed(page: Page, action: Action, watch: string[], settled: Settled, input: () => Promise<void>): Promise<Timing> {
  const browser = page.context().browser();
  const tracing = traced !== null && action.startsWith(traced) && browser !== null;
  if (tracing) await browser.startTracing(page, { path: `bench-results/trace-${++tracedRun}.json`, categories: traceCategories });
  await arm(page, watch);
  await input();
  const timing = await settle(page, settled);
  if (tracing) await browser.stopTracing();
  return timing;
}

/** One clerk's morning: the login, then one of each action, each timed. */
async function oneRun(page: Page): Promise<Record<Action, Timing>> {
  const times: Partial<Record<Action, Timing>> = {};
  const main = '[data-testid="MainForm"]';
  await page.goto('/');
  const login = page.getByTestId('UniLoginForm1');
  await login.getByTestId('UniEdit1').fill(user);
  await login.getByTestId('UniEdit2').fill(password);
  // Ready: the mask gone and what the window shows drawn, the personnel list on the left and the
  // employee's month on the right (tabs built ahead, hidden, are not on screen).
  times['login to a ready main window'] = await timed(
    page,
    'login to a ready main window',
    ['[data-testid="busyMask"]', '[data-testid="UniTabSheet4-pane"]', '[data-testid="UniTabSheet6-pane"]'],
    { answers: ['^/api/ledger/item\\?', personRows], shown: [rowsOf('UniDBGrid1')], gone: ['[data-testid="busyMask"]'] },
    () => login.getByTestId('UniButton1').click(),
  );

  times['Search of a month'] = await timed(
    page,
    'Search of a month',
    ['body'],
    { answers: ['^/api/personnel($|\\?)', '^/api/ledger/item\\?', personRows], gone: ['[data-testid="busyMask"]'] },
    () => page.getByTestId('UniButton4').click(),
  );

  // Another employee, well inside the drawn rows; then the next one by the arrow key.
  const ledgerGrids = [grid('UniDBGrid3'), grid('UniDBGrid4'), grid('UniDBEdit8')];
  const clicked = await codeAt(page, 4);
  times['a click on another employee'] = await timed(page, 'a click on another employee', ledgerGrids, employeeShown(clicked), () =>
    page.locator(`${rowsOf('UniDBGrid1')}[row-index="4"] [col-id="name"]`).click(),
  );
  const next = await codeAt(page, 5);
  times['the arrow key to the next employee'] = await timed(page, 'the arrow key to the next employee', ledgerGrids, employeeShown(next), () => page.keyboard.press('ArrowDown'));

  times['saving one amount until the totals show it'] = await saveOneAmount(page);

  times['the per-item tab drawn'] = await timed(
    page,
    'the per-item tab drawn',
    [main],
    { shown: [`${rowsOf('UniDBGrid5')}`, `${rowsOf('UniDBGrid2')}`] },
    () => page.getByTestId('UniTabSheet7').click(),
  );
  // Its list and its chart, from the one click: each until its own last change.
  const review = await timed(
    page,
    'the review tab drawn',
    [grid('reviewGrid'), grid('reviewChart')],
    { answers: ['^/api/review/month\\?', '^/api/review/totals\\?'], shown: [rowsOf('reviewGrid'), '.recharts-line'] },
    () => page.getByTestId('reviewTab').click(),
  );
  times['the review tab drawn'] = { ...review, total: review.roots[0] ?? review.total };
  times["the review tab's chart drawn"] = { ...review, total: review.roots[1] ?? review.total };
  return times as Record<Action, Timing>;
}

/**
 * The first income row of the employee's month gets one baht more, saved with Enter, until the
 * totals row shows the new sum; an untimed second save puts the amount back.
 */
async function saveOneAmount(page: Page): Promise<Timing> {
  const income = page.getByTestId('UniDBGrid3');
  const firstMoney = income.locator('.ag-grid-scrolling-container .ag-row[row-index="0"] [col-id="money"]');
  await expect(firstMoney, 'the employee has no income row in this month: remove bench.db to build it anew').toBeVisible();
  const totals = `${grid('UniDBGrid3')} [data-testid="totals"] [col-id="money"]`;
  const change = async (by: number, time: boolean) => {
    const before = (await page.locator(totals).textContent()) ?? '';
    const amount = Number(((await firstMoney.textContent()) ?? '').replace(/,/g, ''));
    await firstMoney.dblclick();
    const box = income.getByTestId('editor-money');
    await expect(box).toBeVisible();
    await box.fill((amount + by).toFixed(2));
    const settled: Settled = { answers: ['^/api/ledger/person/save', personRows], textNot: { selector: totals, text: before } };
    if (!time) {
      await box.press('Enter');
      await expect(page.locator(totals)).not.toHaveText(before);
      await expect(income.getByTestId('rowEditor')).toBeHidden();
      return null;
    }
    return timed(page, 'saving one amount until the totals show it', [grid('UniDBGrid3')], settled, () => box.press('Enter'));
  };
  const timing = await change(1, true);
  await change(-1, false);
  return timing as Timing;
}

const shown = (ms: number | null) => (ms === null ? '      -' : ms.toFixed(0).padStart(7));

test.describe.configure({ mode: 'serial' });
test.setTimeout(30 * 60_000);

test('the page on the largest group', async ({ browser }) => {
  const all: Record<Action, Timing[]> = Object.fromEntries(actions.map((action) => [action, []])) as unknown as Record<Action, Timing[]>;
  const context = await browser.newContext({ viewport: { width: 1920, height: 1080 } });
  for (let run = 0; run < warmUps + runs; run++) {
    const page = await context.newPage();
    await installTiming(page);
    const times = await oneRun(page);
    await page.close();
    if (process.env.SALARY_BENCH_DEBUG) for (const action of actions) console.log(action, times[action].total.toFixed(0), '\n  ' + times[action].changes.join('\n  '));
    if (run < warmUps) continue;
    for (const action of actions) all[action].push(times[action]);
  }
  await context.close();
  console.log(`\nMedians of ${runs} in Chromium (input to the frame that shows the last change; ms):`);
  console.log(`${'action'.padEnd(46)}  drawn  calls sent  answered`);
  for (const action of actions) {
    const times = all[action];
    const sent = times.map((time) => time.firstCallSent).filter((value) => value !== null);
    const answered = times.map((time) => time.answered).filter((value) => value !== null);
    console.log(
      `${action.padEnd(46)}${shown(median(times.map((time) => time.total)))}${shown(sent.length ? median(sent) : null)}     ${shown(answered.length ? median(answered) : null)}`,
    );
  }
});
