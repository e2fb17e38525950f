import { api } from '../api';
import { confirm } from '../ui/boxes';
import { reportingProgress } from '../ui/progress';

/** The dialog's own question: a question box with Yes and No; true on Yes. */
export async function agreed(text: string) {
  return (await confirm({ kind: 'confirmation', text, buttons: ['Yes', 'No'] })) === 'Yes';
}

/** Waits for a long call of the dialog while showing the server's percentage of it. */
export function reportingBulkProgress<T>(work: Promise<T>, show: (percent: number) => void): Promise<T> {
  return reportingProgress(work, api.bulk.progress, ({ percent }) => show(percent));
}
