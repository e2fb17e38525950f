import type { DocumentMade } from './documents';
import { getRows } from './rows';
import { download, post } from './transport';

/** One line of the tax year's attachment ใบแนบ ภ.ง.ด.1ก, with what the employee's certificate repeats. */
export interface TaxYearRow {
  /** The line's number, which the certificate names ("ลำดับที่ ... ในแบบ ภ.ง.ด.1ก"). */
  sequence: number;
  code: string;
  /** The tax identification number kept, else the identity card's. */
  taxNumber: string;
  taxNumberValid: boolean;
  title: string;
  first: string;
  surname: string;
  address: string;
  /** Exact decimal strings: the year's 40(1) income, tax withheld and contributions. */
  income: string;
  tax: string;
  condition: string;
  pensionFund: string;
  providentFund: string;
  socialSecurity: string;
  /** The year's certificate number, once one was given. */
  certificate: number | null;
  /** Why the line needs a look; '' when it needs none. */
  note: string;
}

/** The tax year as the year picker gives it: four digits, either era. */
export type TaxYear = string;

/** The date certificates are given: "yyyy-mm-dd", or '' for today. */
export type IssuedDate = string;

export const taxYear = {
  list: (year: TaxYear) => getRows<TaxYearRow>('/api/tax/year', { year }),
  exportList: (year: TaxYear, order: string[]) => download('/api/tax/year/export', { year, order }),
  /** The attachment ใบแนบ ภ.ง.ด.1ก laid out as the form. */
  attachment: (year: TaxYear) => post<DocumentMade>('/api/tax/year/pdf', { year }),
  /** The withholding certificates (50 ทวิ), two copies each: everyone's (codes null) or the codes'. */
  certificates: (year: TaxYear, codes: string[] | null, issued: IssuedDate) => post<DocumentMade>('/api/tax/year/certificates', { year, codes, issued }),
};
