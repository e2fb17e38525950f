import type { MonthKey } from './month';
import { rowsOfTable, type RowTable } from './rowTable';
import { download, get } from './transport';

/** One recorded change, as the server keeps it. */
export interface ChangeRecord {
  id: number;
  /** The server's time, "YYYY-MM-DD HH:MM:SS". */
  changed: string;
  usercode: string | null;
  username: string | null;
  /** "payment.save", "employee.delete", ... */
  action: string;
  /** The payment's id, the employee's code or the item's code; null for a whole month's change. */
  rowkey: string | null;
  montid: string | null;
  /** An edit's changed fields on both sides, an insert's values after, a delete's before, a bulk action's parameters and counts after. */
  before: Record<string, unknown> | null;
  after: Record<string, unknown> | null;
}

/** What narrows the list; the server reads the session's group only. */
export interface HistoryFilter {
  code?: string;
  lcode?: string;
  user?: string;
  action?: string;
}

/** The month's records with the actions in words, or the text shown when the database keeps no history. */
export type HistoryAnswer = { rows: ChangeRecord[]; actions: Record<string, string> } | { missing: string };

export interface HistoryUser {
  usercode: string;
  username: string | null;
}

type ListAnswer = (RowTable & { actions: Record<string, string> }) | { missing: string };

/** The month's records, newest first, with the changes without a month made in it. */
async function list(month: MonthKey, filter: HistoryFilter): Promise<HistoryAnswer> {
  const answer = await get<ListAnswer>('/api/history', { montid: month, ...filter });
  if ('missing' in answer) return { missing: answer.missing };
  return { rows: rowsOfTable<ChangeRecord>(answer), actions: answer.actions };
}

export const history = {
  list,
  /** Who has changed the group's data. */
  users: () => get<{ users: HistoryUser[] }>('/api/history/users'),
  /** The records in `order` (as the browser shows them) as Export.xlsx. */
  exportList: (month: MonthKey, filter: HistoryFilter, order: number[]) => download('/api/history/export', { montid: month, ...filter, order }),
};
