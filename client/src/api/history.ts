import type { MonthKey } from './month';
import { rowsOfTable, type RowTable } from './rowTable';
import { ask, download, get, post } from './transport';

/** What the history's restore can do with the rows a delete kept. */
export type RestoreState = 'open' | 'done' | 'closed';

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
  /** Null when the record kept no rows: "open" while they can come back, "done" once they have, "closed" while the month is closed. */
  restore: RestoreState | null;
  /** The employees and the items the record concerns, code and name ("100001 นายสมชาย ใจดี"); empty for none. */
  employee: string;
  item: string;
}

/** What narrows the list; the server reads the session's group only. */
export interface HistoryFilter {
  code?: string;
  lcode?: string;
  user?: string;
  action?: string;
}

/** The screens' words for the recorded fields: {"money": "จำนวนเงิน", ...}. */
export type FieldLabels = Record<string, string>;

/** The month's records with the actions and fields in words, or the text shown when the database keeps no history. */
export type HistoryAnswer = { rows: ChangeRecord[]; actions: Record<string, string>; labels: FieldLabels } | { missing: string };

export interface HistoryUser {
  usercode: string;
  username: string | null;
}

/** The fields the auditor's view follows across every month. */
export type AuditedField = 'banknumber' | 'name' | 'money';

/** One change of the followed field: its value on each side as text, null where a side has none. */
export interface FieldChange {
  id: number;
  changed: string;
  usercode: string | null;
  username: string | null;
  action: string;
  montid: string | null;
  employee: string;
  item: string;
  before: string | null;
  after: string | null;
}

export interface FieldQuery {
  field: AuditedField;
  /** "YYYY-MM-DD", both days included. */
  from: string;
  to: string;
  /** For amounts: a change shows when either side is over it. */
  over?: string;
}

export type FieldAnswer = { rows: FieldChange[]; actions: Record<string, string> } | { missing: string };

type ListAnswer = (RowTable & { actions: Record<string, string>; labels: FieldLabels }) | { missing: string };

/** The month's records, newest first, with the changes without a month made in it. */
async function list(month: MonthKey, filter: HistoryFilter): Promise<HistoryAnswer> {
  const answer = await get<ListAnswer>('/api/history', { montid: month, ...filter });
  if ('missing' in answer) return { missing: answer.missing };
  return { rows: rowsOfTable<ChangeRecord>(answer), actions: answer.actions, labels: answer.labels };
}

async function field(query: FieldQuery): Promise<FieldAnswer> {
  const answer = await get<(RowTable & { actions: Record<string, string> }) | { missing: string }>('/api/history/field', { ...query });
  if ('missing' in answer) return { missing: answer.missing };
  return { rows: rowsOfTable<FieldChange>(answer), actions: answer.actions };
}

export const history = {
  list,
  /** Who has changed the group's data. */
  users: () => get<{ users: HistoryUser[] }>('/api/history/users'),
  /** The records in `order` (as the browser shows them) as Export.xlsx. */
  exportList: (month: MonthKey, filter: HistoryFilter, order: number[]) => download('/api/history/export', { montid: month, ...filter, order }),
  /** One field across every month over a range of days. */
  field,
  /** Writes back the rows a delete kept, once the user agrees to the server's question; true when they came back. */
  restore: async (id: number) => {
    const { agreed } = await ask('/api/history/restore', { id });
    if (!agreed) return false;
    await post('/api/history/restore/confirmed', { id });
    return true;
  },
};
