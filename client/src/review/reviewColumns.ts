import type { ReviewRow } from '../api';
import type { GridColumn } from '../ui/grid';

const amount = (field: GridColumn<ReviewRow>['field'], title: string): GridColumn<ReviewRow> => ({ field, title, kind: 'amount', width: 118 });

/** The review's columns, with the export's titles (the server's, in the same order). */
export const reviewColumns: GridColumn<ReviewRow>[] = [
  { field: 'code', title: 'รหัส', width: 90 },
  { field: 'name', title: 'ชื่อ-สกุล', width: 200 },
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
