import type { DocumentMade } from './documents';
import type { MonthKey } from './month';
import { getRows } from './rows';
import { download, post } from './transport';

/** One line of the withholding-tax attachment (ใบแนบ ภ.ง.ด.1). */
export interface WithholdingRow {
  sequence: number;
  code: string;
  /** The tax identification number kept, else the identity card's. */
  taxNumber: string;
  taxNumberValid: boolean;
  title: string;
  first: string;
  surname: string;
  /** "yyyy-mm-dd", Gregorian. */
  paid: string;
  /** Exact decimal strings. */
  income: string;
  tax: string;
  condition: string;
  /** Why the line needs a look; '' when it needs none. */
  note: string;
}

/** The date paid as the server takes it: "yyyy-mm-dd", or '' for the month's last day. */
export type PaidDate = string;

export const withholding = {
  list: (month: MonthKey, paid: PaidDate) => getRows<WithholdingRow, { paid: string | null }>('/api/documents/withholding', { montid: month, paid }),
  exportList: (month: MonthKey, paid: PaidDate, order: string[]) => download('/api/documents/withholding/export', { montid: month, paid, order }),
  /** The attachment laid out as the form, as a PDF. */
  form: (month: MonthKey, paid: PaidDate) => post<DocumentMade>('/api/documents/withholding/pdf', { montid: month, paid }),
};
