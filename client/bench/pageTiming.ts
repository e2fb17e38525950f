// Times one action as the clerk sees it, in the page's own clock: from the input event that
// started it (its timeStamp, taken when the browser received the click or key) to the frame that
// showed its last change. The page is left as it is; the timing lives beside it.
import type { Page } from '@playwright/test';

/** When an action is done: what must have arrived and be on screen, and where its changes show. */
export interface Settled {
  /** Calls whose answers must have arrived after the input: patterns of their paths and queries. */
  answers?: string[];
  /** Selectors that must match an element that is drawn (laid out with a size). */
  shown?: string[];
  /** Selectors that must match nothing drawn. */
  gone?: string[];
  /** A selector whose text must differ from this. */
  textNot?: { selector: string; text: string };
}

export interface Timing {
  /** Input to the frame after the last change, ms. */
  total: number;
  /** Input to the first call's sending, ms (null: no call). */
  firstCallSent: number | null;
  /** Input to the last awaited answer's arrival, ms. */
  answered: number | null;
  /** The last changes seen, each with its time after the input. */
  changes: string[];
  /** Per watched root: input to the frame after its last change (null: it did not change). */
  roots: (number | null)[];
}

/** What the timing keeps in the page. */
interface BenchWindow {
  benchInput: number | null;
  benchArmed: boolean;
  benchLastChange: number;
  benchLastPaint: number;
  benchObserver?: MutationObserver;
  /** Per watched root: when the frame after its last change was painted. */
  benchRootPaints: number[];
  /** The changes seen, for SALARY_BENCH_DEBUG. */
  benchChanges: string[];
}

/** How long the page must stay unchanged before the action counts as over. */
const quiet = 300;
const longest = 20_000;

/** Installed before the page's own scripts: records the next input's time when armed. */
export async function installTiming(page: Page) {
  await page.addInitScript(() => {
    const w = window as unknown as BenchWindow;
    w.benchInput = null;
    w.benchArmed = false;
    for (const type of ['pointerdown', 'keydown']) {
      window.addEventListener(
        type,
        (event) => {
          if (!w.benchArmed) return;
          w.benchArmed = false;
          w.benchInput = event.timeStamp;
        },
        true,
      );
    }
    performance.setResourceTimingBufferSize(100_000);
  });
}

/**
 * The next pointer press or key counts as the action's start; from now on the changes under
 * `watch` (default the whole page) are noted with the frame that painted them, each root apart.
 */
export async function arm(page: Page, watch: string[] = ['body']) {
  await page.evaluate((watch) => {
    const w = window as unknown as BenchWindow;
    performance.clearResourceTimings();
    w.benchObserver?.disconnect();
    w.benchInput = null;
    w.benchArmed = true;
    w.benchLastChange = performance.now();
    w.benchLastPaint = 0;
    w.benchRootPaints = watch.map(() => 0);
    // The frame after a change: a message posted from an animation frame runs once it is painted.
    const channel = new MessageChannel();
    const painting = new Set<number>();
    channel.port1.onmessage = () => {
      w.benchLastPaint = performance.now();
      for (const root of painting) w.benchRootPaints[root] = w.benchLastPaint;
      painting.clear();
    };
    const afterPaint = () => requestAnimationFrame(() => channel.port2.postMessage(null));
    w.benchChanges = [];
    const described = (node: Node) => {
      const element = node instanceof Element ? node : node.parentElement;
      const tested = element?.closest('[data-testid]')?.getAttribute('data-testid') ?? '';
      return `${tested} ${element?.tagName ?? ''}.${String(element?.className ?? '').slice(0, 60)}`;
    };
    // What a screen reader is told is no change on screen, nor is a button's ripple.
    const unseen = (node: Node) =>
      Boolean((node instanceof Element ? node : node.parentElement)?.closest('.ag-aria-description-container, [aria-live], .ant-wave'));
    const ripple = (record: MutationRecord) =>
      record.type === 'childList' && [...record.addedNodes, ...record.removedNodes].every((node) => node instanceof Element && node.matches('.ant-wave'));
    // A root may come only with the action (a tab's first show): the page is watched, and a
    // change counts for the roots that hold it or that it brings.
    const holds = (record: MutationRecord, selector: string) =>
      Boolean((record.target instanceof Element ? record.target : record.target.parentElement)?.closest(selector)) ||
      [...record.addedNodes, ...record.removedNodes].some((node) => node instanceof Element && (node.matches(selector) || node.querySelector(selector) !== null));
    const observer = new MutationObserver((all) => {
      const records = all.filter((record) => !unseen(record.target) && !ripple(record));
      const roots = watch.flatMap((selector, root) => (records.some((record) => holds(record, selector)) ? [root] : []));
      if (roots.length === 0) return;
      w.benchLastChange = performance.now();
      for (const record of records.slice(0, 5)) w.benchChanges.push(`${w.benchLastChange.toFixed(0)} ${record.type} ${record.attributeName ?? ''} ${described(record.target)}`);
      for (const root of roots) painting.add(root);
      afterPaint();
    });
    observer.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
    w.benchObserver = observer;
    afterPaint();
  }, watch);
}

/** Waits until the armed action has settled as `settled` says, and answers its times. */
export async function settle(page: Page, settled: Settled): Promise<Timing> {
  return page.evaluate(
    ({ settled, quiet, longest }) =>
      new Promise<Timing>((resolve, reject) => {
        const w = window as unknown as BenchWindow;
        const drawn = (selector: string) =>
          Array.from(document.querySelectorAll<HTMLElement>(selector)).some((element) => element.getClientRects().length > 0);
        const calls = () =>
          (performance.getEntriesByType('resource') as PerformanceResourceTiming[]).filter(
            (entry) => entry.initiatorType === 'fetch' && entry.name.includes('/api/') && entry.startTime >= (w.benchInput ?? Infinity),
          );
        const answered = () => {
          let last = 0;
          for (const wanted of settled.answers ?? []) {
            const pattern = new RegExp(wanted);
            const found = calls().filter((entry) => {
              const url = new URL(entry.name);
              return pattern.test(url.pathname + url.search);
            });
            if (found.length === 0) return null;
            last = Math.max(last, ...found.map((entry) => entry.responseEnd));
          }
          return last;
        };
        const ready = () =>
          w.benchInput !== null &&
          answered() !== null &&
          (settled.shown ?? []).every(drawn) &&
          !(settled.gone ?? []).some(drawn) &&
          (!settled.textNot || (document.querySelector(settled.textNot.selector)?.textContent ?? '') !== settled.textNot.text);

        const began = performance.now();
        const check = () => {
          const now = performance.now();
          // Nothing is read from the page while it changes: a layout forced by the check would be counted.
          if (now - w.benchLastChange >= quiet && w.benchLastPaint >= w.benchLastChange && ready()) {
            w.benchObserver?.disconnect();
            const input = w.benchInput ?? now;
            const sent = calls().map((entry) => entry.startTime);
            const answer = answered();
            resolve({
              // An answer that changed nothing on screen still ends the action when it arrives.
              total: Math.max(w.benchLastPaint, answer ?? 0) - input,
              firstCallSent: sent.length ? Math.min(...sent) - input : null,
              answered: answer ? answer - input : null,
              roots: w.benchRootPaints.map((paint) => (paint > 0 ? paint - input : null)),
              changes: w.benchChanges.slice(-12).map((line) => line.replace(/^\d+/, (at) => (Number(at) - input).toFixed(0))),
            });
          } else if (now - began > longest) {
            w.benchObserver?.disconnect();
            reject(new Error(`not settled after ${longest} ms: ${JSON.stringify({ input: w.benchInput, answered: answered(), settled })}`));
          } else {
            setTimeout(check, 50);
          }
        };
        check();
      }),
    { settled, quiet, longest },
  );
}

export const median = (values: number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
