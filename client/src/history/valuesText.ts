import type { FieldLabels } from '../api';
import { formatAmount } from '../ui/grid';

// Kept in step with the server's export (server/history/values_text.cpp): the workbook shows
// the same texts as the grid.

const amountFields = new Set(['money', 'income', 'deductions', 'net']);
const monthFields = new Set(['montid', 'from', 'to']);

/** "202701" as "01/2570", as the month pickers show it; anything else as it is. */
export function shownMonth(montid: string | null): string {
  if (montid === null) return '';
  if (!/^\d{6}$/.test(montid)) return montid;
  return `${montid.slice(4)}/${Number(montid.slice(0, 4)) + 543}`;
}

const valueText = (field: string, value: unknown): string => {
  if (value === null || value === undefined) return '-';
  if (typeof value === 'boolean') return value ? 'ใช่' : 'ไม่ใช่';
  if (typeof value !== 'string') return JSON.stringify(value);
  if (amountFields.has(field)) return formatAmount(value);
  if (monthFields.has(field)) return shownMonth(value);
  return value;
};

/** Which side of a change the values are: a picture reads differently before and after. */
export type Side = 'before' | 'after';

const fieldText = (labels: FieldLabels, side: Side, field: string, value: unknown): string => {
  // A picture's bytes mean nothing to a reader: that it changed is what counts.
  if (field === 'picture') return side === 'after' ? 'เปลี่ยนรูปภาพ' : value === null ? 'ไม่มีรูปภาพ' : 'รูปภาพเดิม';
  return `${labels[field] ?? field}: ${valueText(field, value)}`;
};

/** A record's values as "label: value; ...", as the screens label them; empty for none. */
export function valuesText(values: Record<string, unknown> | null, labels: FieldLabels, side: Side): string {
  if (values === null) return '';
  // The server writes the fields in its order (by name): the grid keeps it.
  return Object.keys(values)
    .sort()
    .map((field) => fieldText(labels, side, field, values[field]))
    .join('; ');
}

/** "2025-07-15 09:30:00" as "15/07/2568 09:30:00" (the Buddhist era). */
export function thaiDateTime(iso: string): string {
  const parts = /^(\d{4})-(\d{2})-(\d{2}) (\d{2}:\d{2}:\d{2})/.exec(iso);
  if (!parts) return iso;
  const [, year, month, day, time] = parts;
  return `${day}/${month}/${Number(year) + 543} ${time}`;
}
