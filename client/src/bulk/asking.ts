import { api } from '../api';
import { confirm } from '../ui/boxes';

/** The dialog's own question: a question box with Yes and No; true on Yes. */
export async function agreed(text: string) {
  return (await confirm({ kind: 'confirmation', text, buttons: ['Yes', 'No'] })) === 'Yes';
}

const progressEvery = 250;
const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * Waits for a long call while reporting the server's progress of it. The progress call is
 * answered beside the running one, so the reports arrive while it works.
 */
export async function reportingProgress<T>(work: Promise<T>, show: (percent: number) => void): Promise<T> {
  let settled = false;
  const watch = async () => {
    while (!settled) {
      await pause(progressEvery);
      if (settled) return;
      const { running, percent } = await api.bulk.progress();
      if (!settled && running) show(percent);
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
