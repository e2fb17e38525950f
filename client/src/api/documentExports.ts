import type { MonthKey } from './month';
import { getRows } from './rows';
import { download } from './transport';

/** An amount as the server sends it: an exact decimal string, null where there is none. */
type Amount = string | null;

/**
 * One employee's month in the monthly pivot: the sum of every item code as a field named by the
 * code ("101" … "130", "201" … "250"), and the totals.
 */
export type MonthlyPivotRow = {
  code: string;
  name: string | null;
  totalincome: Amount;
  totaloutcome: Amount;
  totals: Amount;
  idcard: string | null;
  banknumber: string | null;
} & Record<string, string | null>;

/** One employee's total of one item over a year. */
export interface YearlyTotal {
  code: string;
  idcard: string | null;
  name: string | null;
  lcode: string;
  lname: string | null;
  totals: Amount;
}

/** The year as the picker shows it ("2568"), or '' for none. */
export type ShownYear = string;

export const documentExports = {
  /** The group's pivot of one month, by code. */
  monthly: (month: MonthKey) => getRows<MonthlyPivotRow>('/api/documents/monthly', { montid: month }),
  /** The pivot's rows in `order` (codes, as the browser shows them) as Export.xlsx. */
  exportMonthly: (month: MonthKey, order: string[]) => download('/api/documents/monthly/export', { montid: month, order }),
  /** The group's totals of one item over a year; a blank year or item gives no rows. */
  yearly: (year: ShownYear, lcode: string) => getRows<YearlyTotal>('/api/documents/yearly', { year, lcode }),
  exportYearly: (year: ShownYear, lcode: string, order: string[]) =>
    download('/api/documents/yearly/export', { year, lcode, order }),
};
