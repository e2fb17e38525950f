import type { TaxYearRow } from '../api';
import type { GridColumn } from '../ui/grid';

/** A line as the grid shows it: whether the clerk chose its certificate for printing. */
export type ShownTaxYearRow = TaxYearRow & { chosen: boolean };

/** The attachment's columns, then what the certificate repeats. */
export const taxYearColumns: GridColumn<ShownTaxYearRow>[] = [
  { field: 'sequence', title: 'ลำดับที่', width: 70, kind: 'number' },
  { field: 'code', title: 'รหัส', width: 80, filter: 'clearableBox' },
  { field: 'taxNumber', title: 'เลขประจำตัวผู้เสียภาษีอากร', width: 150, filter: 'clearableBox' },
  { field: 'title', title: 'คำนำหน้า', width: 80 },
  { field: 'first', title: 'ชื่อ', width: 120, filter: 'clearableBox' },
  { field: 'surname', title: 'ชื่อสกุล', width: 130 },
  { field: 'address', title: 'ที่อยู่', width: 260 },
  { field: 'income', title: 'เงินได้ทั้งปี', width: 120, kind: 'amount' },
  { field: 'tax', title: 'ภาษีที่หักและนำส่ง', width: 120, kind: 'amount' },
  { field: 'condition', title: 'เงื่อนไข', width: 60 },
  { field: 'pensionFund', title: 'กบข./กสจ.', width: 100, kind: 'amount' },
  { field: 'providentFund', title: 'กองทุนสำรองเลี้ยงชีพ', width: 110, kind: 'amount' },
  { field: 'socialSecurity', title: 'ประกันสังคม', width: 100, kind: 'amount' },
  { field: 'certificate', title: 'เลขที่ 50 ทวิ', width: 90, kind: 'number' },
  { field: 'chosen', title: 'เลือกพิมพ์', width: 80, kind: 'flag' },
  { field: 'note', title: 'หมายเหตุ', width: 260 },
];
