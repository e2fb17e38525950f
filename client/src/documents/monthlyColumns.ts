import type { MonthlyPivotRow } from '../api';
import type { GridColumn } from '../ui/grid';

// Widths are given in characters, as the file's columns count them.
const characters = (count: number) => count * 8;

const itemTitles: Record<string, string> = {
  '101': 'เงินเดือน',
  '102': 'ปรับปรุง',
  '103': 'ตอบแทน',
  '104': 'เช่าบ้าน',
  '105': 'วิทยฐานะ',
  '106': 'พชค.',
  '107': 'เล่าเรียน',
  '109': 'ประจำตำแหน่ง',
  '110': 'ค่าตอบแทน',
  '112': 'เงินพ.ต.ก.',
  '113': 'พ.ส.ร.',
  '201': 'สหกรณ์อบจ.',
  '202': 'ฌปค.',
  '203': 'ค่าไฟ',
  '204': 'ออมสิน',
  '205': 'ธอส.',
  '206': 'ภาษีหักฯ',
  '207': 'ธกส.',
  '208': 'กสจ.',
  '209': 'กบข.',
  '210': 'กพส.',
  '211': 'มหาดไทย',
  '212': 'บังคับคดี',
  '213': 'สหกรณ์ รพช.',
  '215': 'ฌป.ปภ.',
  '216': 'สหกรณ์ สถ.',
  '217': 'สหกรณ์ครู',
  '218': 'กรุงไทย',
  '219': 'ฌสอน.',
  '220': 'เบิกเกิน พชค.',
  '221': 'สห.รพช.ศรีสะเกษ',
  '222': 'สม นค.',
  '223': 'สม มส.',
  '224': 'ปศ.',
  '226': 'กู้กยศ.',
  '227': 'สธ.มาริสโก',
  '228': 'ส.ครูนครราชสีมา',
};

const range = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, i) => String(from + i));

/** The item codes with a column of their own: income 101..130, deductions 201..250. */
export const pivotItemCodes = [...range(101, 130), ...range(201, 250)];

const amount = (field: string, title: string, width?: number): GridColumn<MonthlyPivotRow> => ({
  field,
  title,
  width: width === undefined ? undefined : characters(width),
  kind: 'amount',
});

/** The pivot's columns in the server's order (its export has the same titles). */
export const monthlyColumns: GridColumn<MonthlyPivotRow>[] = [
  { field: 'code', title: 'รหัส', width: characters(13) },
  { field: 'name', title: 'ชื่อ-สกุล', width: characters(40) },
  ...pivotItemCodes.map((code) => amount(code, itemTitles[code] ?? code, code === '101' ? 15 : undefined)),
  amount('totalincome', 'รวมรายรับ', 20),
  amount('totaloutcome', 'รวมรายจ่าย', 20),
  amount('totals', 'รวมสุทธิ', 20),
  { field: 'idcard', title: 'idcard' },
  { field: 'banknumber', title: 'banknumber' },
];
