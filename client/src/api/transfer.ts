import type { DocumentMade } from './documents';
import type { MonthKey } from './month';
import { getRows } from './rows';
import { download, post } from './transport';

/** One employee's net pay of the month as the bank transfer list shows it. */
export interface TransferRow {
  code: string;
  name: string;
  banknumber: string | null;
  /** The account number's digits alone, as the bank's file gives it. */
  account: string;
  /** An exact decimal string: income items less deductions. */
  net: string;
  /** Paid by the bank's file: a positive net and an account of 10 to 15 digits. */
  payable: boolean;
  /** What stops the row being paid, in words; '' for a payable row. */
  problem: string;
}

export const transfer = {
  /** The group's month, the rows with problems first. */
  list: (month: MonthKey) => getRows<TransferRow>('/api/documents/transfer', { montid: month }),
  /** The rows in `order` (codes, as the grid shows them) as Export.xlsx. */
  exportList: (month: MonthKey, order: string[]) => download('/api/documents/transfer/export', { montid: month, order }),
  /** The bank's bulk transfer file; refused while a row with a problem is neither mended nor left out. */
  bankFile: (month: MonthKey, leftOut: string[]) => download('/api/documents/transfer/csv', { montid: month, leftOut }),
  /** The same rows as the bank's file, as a PDF list for signing; refused as the file is. */
  signingList: (month: MonthKey, leftOut: string[]) => post<DocumentMade>('/api/documents/transfer/pdf', { montid: month, leftOut }),
};
