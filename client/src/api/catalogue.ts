import { deleteWithConfirmation, type Rows, type SavedRow } from './rows';
import { get, post } from './transport';

/** One payment item of the catalogue. */
export interface Item {
  lcode: string | null;
  lcase: number | null;
  lname: string | null;
  lsname: string | null;
  cstat: boolean | null;
  /** What the item is to the tax forms; the server gives an item without a mark its kind's. */
  taxmark: TaxMark | null;
  /** The row's version: a change names the one it started from. */
  rowver: number;
}

/** 40(1) income, a contribution the certificate lists, or nothing to the forms. */
export type TaxMark = 'income' | 'pension' | 'provident' | 'social' | 'none';

export type ItemValues = Pick<Item, 'lcode' | 'lcase' | 'lname' | 'lsname' | 'cstat' | 'taxmark'>;

export const catalogue = {
  list: () => get<Rows<Item>>('/api/catalogue'),
  incomeItems: () => get<Rows<Item>>('/api/catalogue/income'),
  deductionItems: () => get<Rows<Item>>('/api/catalogue/deductions'),
  /** A stored item names the version its edit started from; a new one (key null) none. */
  save: (key: string | null, rowver: number | undefined, values: ItemValues) =>
    post<SavedRow<Item>>('/api/catalogue/save', { key, rowver, values }),
  delete: (item: Item) => deleteWithConfirmation('/api/catalogue/delete', { key: item.lcode, rowver: item.rowver }),
};
