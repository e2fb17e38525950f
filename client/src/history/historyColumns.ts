import type { ChangeRecord } from '../api';
import type { GridColumn } from '../ui/grid';
import { thaiDateTime, valuesText } from './valuesText';

/** A record as the grid shows it: with its action in words, which come with the list. */
export type HistoryRow = ChangeRecord & { actionName: string };

const values = (value: unknown) => valuesText((value as Record<string, unknown> | null) ?? null);

export const historyColumns: GridColumn<HistoryRow>[] = [
  { field: 'changed', title: 'เวลา', width: 136, format: (value) => thaiDateTime(String(value)) },
  { field: 'username', title: 'ผู้แก้ไข', width: 120 },
  { field: 'actionName', title: 'การแก้ไข', width: 120 },
  { field: 'rowkey', title: 'รหัส', width: 64 },
  { field: 'montid', title: 'ปี เดือน', width: 64 },
  { field: 'before', title: 'ก่อน', width: 200, sortable: false, format: values },
  { field: 'after', title: 'หลัง', width: 200, sortable: false, format: values },
];
