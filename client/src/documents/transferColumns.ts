import type { TransferRow } from '../api';
import type { GridColumn } from '../ui/grid';

/** A transfer row as the grid shows it: whether the clerk left it out of the files. */
export type ShownTransferRow = TransferRow & { leftOut: boolean };

export const transferColumns: GridColumn<ShownTransferRow>[] = [
  { field: 'code', title: 'รหัส', width: 90 },
  { field: 'name', title: 'ชื่อ-สกุล', width: 220 },
  { field: 'account', title: 'เลขที่บัญชี', width: 140 },
  { field: 'net', title: 'จำนวนเงิน', width: 120, kind: 'amount' },
  { field: 'problem', title: 'หมายเหตุ', width: 260 },
  { field: 'leftOut', title: 'ไม่รวม', width: 70, kind: 'flag' },
];
