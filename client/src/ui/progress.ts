import type { CallProgress } from '../api';

const progressEvery = 250;
const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * Waits for a long call while reporting the server's progress of it. The progress call is
 * answered beside the running one, so the reports arrive while it works.
 */
export async function reportingProgress<T>(
  work: Promise<T>,
  read: () => Promise<CallProgress>,
  show: (progress: CallProgress) => void,
): Promise<T> {
  let settled = false;
  const watch = async () => {
    while (!settled) {
      await pause(progressEvery);
      if (settled) return;
      const progress = await read();
      if (!settled && progress.running) show(progress);
    }
  };
  // A report that failed has shown its box; the call's own answer is what counts.
  void watch().catch(() => undefined);
  try {
    return await work;
  } finally {
    settled = true;
  }
}
