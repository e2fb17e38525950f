import type { ChangeRecord, FieldChange, FieldLabels, RestoreState } from '../api';
import type { GridColumn } from '../ui/grid';
import { shownMonth, thaiDateTime, valuesText } from './valuesText';

/** A record as the grid shows it: its action, its values and its restore in words. */
export type HistoryRow = Omit<ChangeRecord, 'before' | 'after'> & { actionName: string; before: string; after: string; restoreText: string };

/** A change of the followed field, its action in words. */
export type FieldRow = FieldChange & { actionName: string };

const restoreWords: Record<RestoreState, string> = { open: 'กู้คืนได้', done: 'กู้คืนแล้ว', closed: 'ปิดงวดแล้ว' };

export const restoreText = (state: RestoreState | null) => (state ? restoreWords[state] : '');

const month = (value: unknown) => shownMonth((value as string | null) ?? null);
const time = (value: unknown) => thaiDateTime(String(value));

// Widths that hold their texts (a clerk's full name, an employee's code and name, the longest
// action and item names) on a window 1440 pixels wide; the values take what is left.
type Common = 'changed' | 'username' | 'actionName' | 'employee' | 'item';
const commonStart = <Row extends Record<Common, unknown>>(): GridColumn<Row>[] => {
  const column = (field: Common, title: string, width: number, format?: (value: unknown) => string): GridColumn<Row> => ({
    field: field as Extract<keyof Row, string>,
    title,
    width,
    format,
  });
  return [column('changed', 'เวลา', 172, time), column('username', 'ผู้แก้ไข', 184), column('actionName', 'การแก้ไข', 190), column('employee', 'บุคลากร', 250), column('item', 'รายการ', 200)];
};

/** A record as the grid shows it, its values as the screens label them (with the list's labels). */
export const historyRow = (record: ChangeRecord, actions: Record<string, string>, labels: FieldLabels): HistoryRow => ({
  ...record,
  actionName: actions[record.action] ?? record.action,
  before: valuesText(record.before, labels, 'before'),
  after: valuesText(record.after, labels, 'after'),
  restoreText: restoreText(record.restore),
});

/** The month's records. */
export const historyColumns: GridColumn<HistoryRow>[] = [
  ...commonStart<HistoryRow>(),
  { field: 'rowkey', title: 'รหัส', width: 70 },
  { field: 'montid', title: 'ปี เดือน', width: 72, format: month },
  { field: 'before', title: 'ก่อน', width: 200, flex: 1, sortable: false },
  { field: 'after', title: 'หลัง', width: 200, flex: 1, sortable: false },
  { field: 'restoreText', title: 'กู้คืน', width: 84 },
];

/** One field across every month. */
export const fieldColumns: GridColumn<FieldRow>[] = [
  ...commonStart<FieldRow>(),
  { field: 'montid', title: 'ปี เดือน', width: 72, format: month },
  { field: 'before', title: 'ก่อน', width: 180, flex: 1 },
  { field: 'after', title: 'หลัง', width: 180, flex: 1 },
];
