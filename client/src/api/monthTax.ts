import type { MonthKey } from './month';
import { getRows } from './rows';
import { ask, download, get, post } from './transport';

/** One employee's withholding of the month, as the server works it out from the ledger. */
export interface MonthTaxRow {
  code: string;
  name: string;
  /** Exact decimal strings. */
  incomeBefore: string;
  income: string;
  expectedIncome: string;
  expense: string;
  allowances: string;
  netIncome: string;
  expectedTax: string;
  taxBefore: string;
  /** This month's tax by the method; in a settlement, the year's tax less all withheld (may be negative). */
  computed: string;
  /** Item 206 of the month as entered. */
  entered: string;
  difference: string;
  settles: boolean;
  paymentsLeft: number;
  /** A declaration (ล.ย.01) of the year is kept. */
  declared: boolean;
  /** The month's tax rows as read: the apply names it back. */
  stamp: string;
}

/** A line to apply, with the stamp of the tax rows it was read with. */
export interface ChosenLine {
  code: string;
  stamp: string;
}

/** What an employee declared for a tax year (ล.ย.01). */
export interface TaxProfileValues {
  spouse: boolean;
  /** Birth years, blanks between. */
  childyears: string;
  parents: number;
  lifeins: string | null;
  healthins: string | null;
  homeloan: string | null;
  /** The month of the year's last payment where the employment ends during the year. */
  lastmonth: number | null;
}

export interface StoredTaxProfile {
  profile: TaxProfileValues | null;
  rowver: number;
}

export const monthTax = {
  list: (month: MonthKey) => getRows<MonthTaxRow, { parameters: boolean }>('/api/tax/month', { montid: month }),
  person: (month: MonthKey, code: string) => get<{ line: MonthTaxRow | null }>('/api/tax/month/person', { montid: month, code }),
  exportList: (month: MonthKey, order: string[]) => download('/api/tax/month/export', { montid: month, order }),
  /** Asks, where the lines hold over-withholdings, whether to refund them through the payroll; agreed: refund them. */
  askRefunds: (month: MonthKey, rows: ChosenLine[]) => ask<{ refunds: string[] }>('/api/tax/month/refunds', { montid: month, rows }),
  /** Writes the computed tax into item 206 for the lines; an over-withholding only when its code is among `refunds`. */
  apply: (month: MonthKey, rows: ChosenLine[], refunds: string[]) => post<{ written: number }>('/api/tax/month/apply', { montid: month, rows, refunds }),
  profile: (code: string, year: number) => get<StoredTaxProfile>('/api/tax/profile', { code, year }),
  saveProfile: (code: string, year: number, rowver: number | null, values: TaxProfileValues) =>
    post<StoredTaxProfile>('/api/tax/profile/save', { code, year, rowver, values }),
};
