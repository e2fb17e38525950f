import { api } from '../api';
import { showMaskProgress } from '../ui/busyMask';
import { reportingProgress } from '../ui/progress';

/**
 * A long print under the busy mask, showing the server's count of what it has drawn: payslips
 * ("ใบ") or the summary's pages ("หน้า").
 */
export function withPrintProgress<T>(work: Promise<T>, unit: string): Promise<T> {
  return reportingProgress(work, api.documents.progress, ({ percent, done, total }) => {
    if (total) showMaskProgress({ percent, done: done ?? 0, total, unit });
  });
}
