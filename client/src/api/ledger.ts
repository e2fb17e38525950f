import type { MonthKey } from './month';
import { getRows, type SavedRow } from './rows';
import { download, get, post } from './transport';

/** Which half of an employee's month: income items or deductions. */
export type LedgerKind = 'income' | 'deduction';

/** One payment row of an employee's month, with its item's names joined in. */
export interface PersonPayment {
  id: number;
  montid: string | null;
  code: string | null;
  lcode: string | null;
  /** An exact decimal string. */
  money: string | null;
  /** The row's version: a save or delete names it, and is refused once someone else has changed the row. */
  rowver: number;
  Dlname: string | null;
  Dlsname: string | null;
}

/** One payment row of an item's month, with the employee's department, order and type. */
export interface ItemPayment {
  id: number;
  montid: string | null;
  DEPNAME: string | null;
  sortby: string | null;
  code: string | null;
  money: string | null;
  lcode: string | null;
  tname: string | null;
  groupdata: string | null;
  rowver: number;
}

/** What a save writes; the amount travels as typed (a decimal string), never as a JSON fraction. */
export interface PaymentValues {
  montid: string | null;
  code: string | null;
  lcode: string | null;
  money: string | null;
}

/** A stored payment row as an edit started from it: its id and the version then read. */
export interface PaymentRef {
  id: number;
  rowver: number;
}

/** The row a save writes: a stored one, or null for a new row. */
export type PaymentId = PaymentRef | null;

const saved = (ref: PaymentId) => ({ id: ref?.id ?? null, rowver: ref?.rowver });

export const ledger = {
  /** An employee's income or deduction rows of one month (the employee must be of the group). */
  personRows: (kind: LedgerKind, code: string, month: MonthKey) =>
    getRows<PersonPayment>('/api/ledger/person', { kind, code, montid: month }),
  personRow: (id: number) => get<{ row: PersonPayment | null }>('/api/ledger/person/row', { id }),
  savePerson: (kind: LedgerKind, ref: PaymentId, values: PaymentValues) =>
    post<SavedRow<PersonPayment>>('/api/ledger/person/save', { kind, ...saved(ref), values }),
  /** The server's rule may refuse (a past month); the browser has asked its own question first. */
  deletePerson: (kind: LedgerKind, ref: PaymentRef) => post('/api/ledger/person/delete', { kind, ...ref }),

  /** One item's rows of one month for all the group's employees. */
  itemRows: (lcode: string, month: MonthKey) => getRows<ItemPayment>('/api/ledger/item', { lcode, montid: month }),
  itemRow: (id: number) => get<{ row: ItemPayment | null }>('/api/ledger/item/row', { id }),
  saveItem: (ref: PaymentId, values: PaymentValues) =>
    post<SavedRow<ItemPayment>>('/api/ledger/item/save', { ...saved(ref), values }),
  deleteItem: (ref: PaymentRef) => post('/api/ledger/item/delete', { ...ref }),
  /** The rows in `order` (as the browser shows them) as Export.xlsx. */
  exportItem: (lcode: string, month: MonthKey, order: number[]) => download('/api/ledger/item/export', { lcode, montid: month, order }),
};
