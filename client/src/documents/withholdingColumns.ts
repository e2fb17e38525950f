import dayjs from 'dayjs';
import type { WithholdingRow } from '../api';
import type { GridColumn } from '../ui/grid';

/** The form's columns; the date paid as a Thai office writes it (dd/mm/BBBB). */
export const withholdingColumns: GridColumn<WithholdingRow>[] = [
  { field: 'sequence', title: 'ลำดับที่', width: 70, kind: 'number' },
  { field: 'taxNumber', title: 'เลขประจำตัวผู้เสียภาษีอากร', width: 150 },
  { field: 'title', title: 'คำนำหน้า', width: 80 },
  { field: 'first', title: 'ชื่อ', width: 130 },
  { field: 'surname', title: 'ชื่อสกุล', width: 150 },
  { field: 'paid', title: 'วันเดือนปีที่จ่าย', width: 110, format: (value) => (typeof value === 'string' && value ? dayjs(value).format('DD/MM/BBBB') : '') },
  { field: 'income', title: 'จำนวนเงินได้ที่จ่าย', width: 130, kind: 'amount' },
  { field: 'tax', title: 'ภาษีที่หักและนำส่ง', width: 130, kind: 'amount' },
  { field: 'condition', title: 'เงื่อนไข', width: 70 },
  { field: 'note', title: 'หมายเหตุ', width: 260 },
];
