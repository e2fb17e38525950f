import type { MonthTaxRow } from '../api';
import type { GridColumn } from '../ui/grid';

/** A line as the grid shows it: whether the clerk chose it for the apply. */
export type ShownMonthTaxRow = MonthTaxRow & { chosen: boolean };

export const monthTaxColumns: GridColumn<ShownMonthTaxRow>[] = [
  { field: 'code', title: 'รหัส', width: 80, filter: 'clearableBox' },
  { field: 'name', title: 'ชื่อ-สกุล', width: 190, filter: 'clearableBox' },
  { field: 'incomeBefore', title: 'เงินได้สะสม', width: 110, kind: 'amount' },
  { field: 'income', title: 'เงินได้เดือนนี้', width: 100, kind: 'amount' },
  { field: 'expectedIncome', title: 'เงินได้ทั้งปี (ประมาณ)', width: 120, kind: 'amount' },
  { field: 'expense', title: 'ค่าใช้จ่าย', width: 90, kind: 'amount' },
  { field: 'allowances', title: 'ค่าลดหย่อน', width: 100, kind: 'amount' },
  { field: 'netIncome', title: 'เงินได้สุทธิ', width: 110, kind: 'amount' },
  { field: 'expectedTax', title: 'ภาษีทั้งปี', width: 100, kind: 'amount' },
  { field: 'taxBefore', title: 'ภาษีหักสะสม', width: 100, kind: 'amount' },
  { field: 'computed', title: 'ภาษีที่คำนวณ', width: 100, kind: 'amount' },
  { field: 'entered', title: 'ภาษีที่บันทึก (206)', width: 110, kind: 'amount' },
  { field: 'difference', title: 'ผลต่าง', width: 90, kind: 'amount' },
  { field: 'settles', title: 'ปรับปรุงสิ้นปี', width: 80, kind: 'flag' },
  { field: 'declared', title: 'มี ล.ย.01', width: 70, kind: 'flag' },
  { field: 'chosen', title: 'เลือก', width: 60, kind: 'flag' },
];
