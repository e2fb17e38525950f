import { deleteWithConfirmation, type Rows, type SavedRow } from './rows';
import { get, post } from './transport';

/** One payment item of the catalogue. */
export interface Item {
  lcode: string | null;
  lcase: number | null;
  lname: string | null;
  lsname: string | null;
  cstat: boolean | null;
}

export type ItemValues = Pick<Item, 'lcode' | 'lcase' | 'lname' | 'lsname' | 'cstat'>;

export const catalogue = {
  list: () => get<Rows<Item>>('/api/catalogue'),
  incomeItems: () => get<Rows<Item>>('/api/catalogue/income'),
  deductionItems: () => get<Rows<Item>>('/api/catalogue/deductions'),
  save: (key: string | null, values: ItemValues) => post<SavedRow<Item>>('/api/catalogue/save', { key, values }),
  delete: (key: string | null) => deleteWithConfirmation('/api/catalogue/delete', { key }),
};
