import type { MonthKey } from './month';
import type { CallProgress } from './progress';
import { get, post } from './transport';

/** A month as the dialog sends it: empty when its picker is blank (the server reads the zero month). */
export type BulkMonth = MonthKey | '';

/** An operation that went through says `done`; a copy that found nothing answers without it. */
export interface BulkCopied {
  copied: number;
  done?: boolean;
}

export interface BulkDeleted {
  deleted: number;
  done?: boolean;
}


// The data group is the session's; the browser never names it.
export const bulk = {
  /** Every row of the group in `from` copied into `to`, as one transaction. */
  copyMonth: (from: BulkMonth, to: BulkMonth) => post<BulkCopied>('/api/bulk/month/copy', { from, to }),
  /** Answered beside the running copy, not after it. */
  progress: () => get<CallProgress>('/api/bulk/progress'),
  deleteMonth: (montid: BulkMonth) => post<BulkDeleted>('/api/bulk/month/delete', { montid }),
  /** The month copy narrowed to one item; an empty item finds nothing. */
  copyItem: (from: BulkMonth, to: BulkMonth, lcode: string) => post<BulkCopied>('/api/bulk/item/copy', { from, to, lcode }),
  deleteItem: (montid: BulkMonth, lcode: string) => post<BulkDeleted>('/api/bulk/item/delete', { montid, lcode }),
};
