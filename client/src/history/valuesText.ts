import { formatAmount } from '../ui/grid';

// Kept in step with the server's export (server/history/values_text.cpp): the workbook shows
// the same texts as the grid.

const valueText = (field: string, value: unknown): string => {
  if (value === null || value === undefined) return '-';
  if (typeof value === 'boolean') return value ? 'ใช่' : 'ไม่ใช่';
  if (typeof value !== 'string') return JSON.stringify(value);
  return field === 'money' ? formatAmount(value) : value;
};

/** A record's values as "field: value; ...", amounts as money; empty for none. */
export function valuesText(values: Record<string, unknown> | null): string {
  if (values === null) return '';
  return Object.entries(values)
    .map(([field, value]) => `${field}: ${valueText(field, value)}`)
    .join('; ');
}

/** "2025-07-15 09:30:00" as "15/07/2568 09:30:00" (the Buddhist era). */
export function thaiDateTime(iso: string): string {
  const parts = /^(\d{4})-(\d{2})-(\d{2}) (\d{2}:\d{2}:\d{2})/.exec(iso);
  if (!parts) return iso;
  const [, year, month, day, time] = parts;
  return `${day}/${month}/${Number(year) + 543} ${time}`;
}
