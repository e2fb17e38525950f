import type { MonthKey } from './month';
import { getRows } from './rows';
import { download, get } from './transport';

/** An amount as the server sends it: an exact decimal string, null where there is none. */
type Amount = string | null;

/**
 * One employee in the review of a month against the month before: each month's income,
 * deductions and net (null for a month without rows), the change of net and what changed.
 */
export interface ReviewRow {
  code: string;
  name: string | null;
  priorIncome: Amount;
  priorDeductions: Amount;
  priorNet: Amount;
  income: Amount;
  deductions: Amount;
  net: Amount;
  /** This month's net less the month before's, a month without rows counting as zero. */
  change: string;
  /** In percent of the month before's net; null where that net is zero. */
  changePercent: Amount;
  /** The marks in words, e.g. "ใหม่, ยอดเปลี่ยน"; empty when nothing stands out. */
  note: string;
}

/** One month of the group's totals; `item` is null when no item was asked for. */
export interface MonthTotal {
  montid: MonthKey;
  income: string;
  deductions: string;
  net: string;
  item: Amount;
}

export const review = {
  /** The group's employees, the largest change first. */
  month: (month: MonthKey) => getRows<ReviewRow>('/api/review/month', { montid: month }),
  /** The review's rows in `order` (codes, as the browser shows them) as Export.xlsx. */
  exportMonth: (month: MonthKey, order: string[]) => download('/api/review/month/export', { montid: month, order }),
  /** The twelve months ending with `month`, in order; months without rows are zeros. */
  totals: (month: MonthKey, lcode: string | null) =>
    get<{ months: MonthTotal[] }>('/api/review/totals', { montid: month, lcode: lcode ?? undefined }),
};
