import type { EmployeeKey } from './personnel';
import type { MonthKey } from './month';
import type { CallProgress } from './progress';
import { get, getFile, post } from './transport';

/** A document the server made: the address of its PDF, readable by this session only. */
export interface DocumentMade {
  url: string;
}

/** The personnel grid as the payslips see it: its rows as shown, and the picker's and the search's months. */
export interface PayslipRequest {
  /** Codes as the grid shows them, filtered and ordered; null is the employee without a code. */
  order: EmployeeKey[];
  /** The month of the last Search: the amounts. */
  montid: MonthKey;
  /** The month in the picker: the texts. */
  picker: MonthKey;
}

// The data group is the session's; the browser only says which rows it shows.
export const documents = {
  /** The selected employee's payslip. */
  payslip: (request: PayslipRequest, code: EmployeeKey) => post<DocumentMade>('/api/documents/payslip', { ...request, code }),
  /** One payslip per listed employee, in the list's order. */
  payslips: (request: PayslipRequest) => post<DocumentMade>('/api/documents/payslips', { ...request }),
  /** How far the session's running print has got: payslips or pages done, answered beside it. */
  progress: () => get<CallProgress>('/api/documents/progress'),
  /** The group's payments of the picker's month. */
  summary: (picker: MonthKey) => post<DocumentMade>('/api/documents/summary', { picker }),
  /** The PDF behind a document's address (the call needs the visit's header, a frame cannot send it). */
  pdf: (url: string) => getFile(url),
};
