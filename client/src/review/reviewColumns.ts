import type { ReactNode } from 'react';
import type { ReviewRow } from '../api';
import { formatTotal, sumDecimals, type GridColumn } from '../ui/grid';

const amount = (field: GridColumn<ReviewRow>['field'], title: string): GridColumn<ReviewRow> => ({ field, title, kind: 'amount', width: 118 });

/** The review's columns, with the export's titles (the server's, in the same order). */
export const reviewColumns: GridColumn<ReviewRow>[] = [
  { field: 'code', title: 'รหัส', width: 90, pinned: true },
  { field: 'name', title: 'ชื่อ-สกุล', width: 200, pinned: true },
  amount('priorIncome', 'รายรับเดือนก่อน'),
  amount('priorDeductions', 'รายจ่ายเดือนก่อน'),
  amount('priorNet', 'สุทธิเดือนก่อน'),
  amount('income', 'รายรับ'),
  amount('deductions', 'รายจ่าย'),
  amount('net', 'สุทธิ'),
  amount('change', 'ผลต่าง (บาท)'),
  { ...amount('changePercent', 'ผลต่าง (%)'), width: 96 },
  { field: 'note', title: 'หมายเหตุ', width: 220 },
];

const summed = ['priorIncome', 'priorDeductions', 'priorNet', 'income', 'deductions', 'net', 'change'] as const;

/** The totals row over the rows shown: each amount's exact sum; the percent has none. */
export function reviewTotals(rows: ReviewRow[]): Partial<Record<string, ReactNode>> {
  const totals: Partial<Record<string, ReactNode>> = { name: `รวม ${rows.length.toLocaleString('th-TH')} คน` };
  for (const field of summed) totals[field] = formatTotal(sumDecimals(rows.map((row) => row[field])));
  return totals;
}
