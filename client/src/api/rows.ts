import { rowsOfTable, type RowTable } from './rowTable';
import { ask, get, post, type Query } from './transport';

/** A list's answer: every row of the group at once. */
export interface Rows<Row> {
  rows: Row[];
}

/** Reads a long list: as get, its rows made objects again. */
export async function getRows<Row, Extra extends object = object>(path: string, query?: Query): Promise<Rows<Row> & Extra> {
  const { fields, rows, ...answer } = await get<RowTable>(path, query);
  return { ...(answer as Extra), rows: rowsOfTable<Row>({ fields, rows }) };
}

/** The saved row, read again by the server. */
export interface SavedRow<Row> {
  row: Row;
}

/**
 * Deleting in two halves: the server words the confirmation, and the row goes only when the
 * user answers OK. Resolves true when it was deleted.
 */
export async function deleteWithConfirmation(path: string, body: object): Promise<boolean> {
  const { agreed } = await ask(path, body);
  if (!agreed) return false;
  await post(`${path}/confirmed`, body);
  return true;
}
