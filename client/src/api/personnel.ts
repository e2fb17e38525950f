import { getRows, type SavedRow } from './rows';
import { ask, download, get, getFile, post, upload } from './transport';

/** One employee as the personnel list holds it; the picture and password stay on the server. */
export interface Employee {
  code: string | null;
  employid: string | null;
  name: string | null;
  salary: string | null;
  positionid: string | null;
  banknumber: string | null;
  idcard: string | null;
  /** The tax identification number; empty where the identity card number stands for it. */
  taxid: string | null;
  /** Where the employee lives, as the tax forms print it. */
  address: string | null;
  dept: string | null;
  groupdata: string | null;
  status: string | null;
  types: string | null;
  icare: string | null;
  sortby: string | null;
  tname: string | null;
  DEPNAME: string | null;
  stname: string | null;
  pname: string | null;
  hasPicture: boolean;
  hasPassword: boolean;
  /** The row's version: a change names the one it started from. */
  rowver: number;
}

/** The columns that a save writes; a password left out or empty keeps the stored one. */
export interface EmployeeValues {
  code: string | null;
  employid: string | null;
  idcard: string | null;
  taxid: string | null;
  address: string | null;
  positionid: string | null;
  banknumber: string | null;
  status: string | null;
  name: string | null;
  dept: string | null;
  groupdata: string | null;
  sortby: string | null;
  password?: string;
}

export const personnelFilterFields = ['sortby', 'code', 'name', 'stname', 'pname', 'DEPNAME', 'idcard'] as const;
export type PersonnelFilterField = (typeof personnelFilterFields)[number];

/** One column's condition; the server trims the value and matches it anywhere. */
export interface PersonnelFilter {
  field: PersonnelFilterField;
  value: string;
}

/** An employee is known by its code; null is the one employee of the group without a code. */
export type EmployeeKey = string | null;

const keyQuery = (key: EmployeeKey) => ({ code: key ?? undefined });

/** How an uploaded picture is used: stored at once, as a new employee, or kept for the save. */
export type PictureMode = 'save' | 'create' | 'pending';

export const personnel = {
  list: (filter: PersonnelFilter | null) =>
    getRows<Employee>('/api/personnel', filter ? { filterField: filter.field, filterValue: filter.value } : {}),
  readAgain: (key: EmployeeKey) => get<{ row: Employee | null }>('/api/personnel/row', keyQuery(key)),
  /**
   * A stored row names the version its edit started from (`rowver`); a move to another group
   * goes through only once the user has agreed to the server's question (see askMove).
   */
  save: (key: EmployeeKey, inserting: boolean, values: EmployeeValues, pendingPicture: boolean, rowver?: number, moveConfirmed = false) =>
    post<SavedRow<Employee | null>>('/api/personnel/save', { key, inserting, values, pendingPicture, rowver, moveConfirmed }),
  /** The server names the target group and the payment rows that go along; true on Yes. */
  askMove: async (key: EmployeeKey, groupdata: string | null) =>
    (await ask('/api/personnel/move', { key, groupdata: groupdata ?? '' })).agreed,
  /**
   * Deleting in two halves, as every row: the row goes only on OK. An employee paid in a closed
   * month is never deleted; the server's box offers to change the status instead ('status' on
   * Yes).
   */
  delete: async (row: Employee): Promise<'deleted' | 'kept' | 'status'> => {
    const body = { key: row.code, rowver: row.rowver };
    const { agreed, answer } = await ask<{ offer?: 'status' }>('/api/personnel/delete', body);
    if (answer.offer === 'status') return agreed ? 'status' : 'kept';
    if (!agreed) return 'kept';
    await post('/api/personnel/delete/confirmed', body);
    return 'deleted';
  },
  uploadPicture: (key: EmployeeKey, mode: PictureMode, file: File, rowver?: number) =>
    upload<Partial<SavedRow<Employee>>>('/api/personnel/picture', file, file.name, { key: key ?? undefined, mode, rowver }),
  /** The stored picture, from its own address; `version` changes whenever it may have. */
  picture: (key: string, version: number) => getFile('/api/personnel/picture', { code: key, v: version }),
  export: (order: EmployeeKey[]) => download('/api/personnel/export', { order }),
};
