export type TabSet = 'left' | 'right' | 'ledger' | 'documents';

interface SheetInfo {
  set: TabSet;
  testId: string;
  caption: string;
}

/** Every tab of the main window, in display order within its set. */
export const sheets = {
  personnel: { set: 'left', testId: 'UniTabSheet4', caption: 'บุคลากร' },
  catalogue: { set: 'left', testId: 'UniTabSheet5', caption: 'ข้อมูลรายการ' },
  personnelDetail: { set: 'right', testId: 'UniTabSheet1', caption: 'ข้อมูลบุคคลกร' },
  ledger: { set: 'right', testId: 'UniTabSheet2', caption: 'บัญชีรายรับจ่าย' },
  documents: { set: 'right', testId: 'UniTabSheet3', caption: '  เอกสาร  ' },
  history: { set: 'right', testId: 'historyTab', caption: 'ประวัติการแก้ไข' },
  review: { set: 'right', testId: 'reviewTab', caption: 'ตรวจสอบก่อนจ่าย' },
  perPerson: { set: 'ledger', testId: 'UniTabSheet6', caption: 'บันทึกรายคน' },
  perItem: { set: 'ledger', testId: 'UniTabSheet7', caption: 'บันทึกตามรายการ' },
  monthTax: { set: 'ledger', testId: 'monthTaxTab', caption: 'ภาษีเงินได้' },
  payslip: { set: 'documents', testId: 'UniTabSheet8', caption: 'รายบุคคล' },
  groupSummary: { set: 'documents', testId: 'UniTabSheet9', caption: ' ข้อมูลรายการ ' },
  monthlyExport: { set: 'documents', testId: 'UniTabSheet10', caption: 'ส่งออกข้อมูลประจำเดือน' },
  yearlyExport: { set: 'documents', testId: 'UniTabSheet11', caption: 'ส่งออกข้อมูลรายปี' },
  transfer: { set: 'documents', testId: 'transferTab', caption: 'โอนเงินเข้าบัญชี' },
  withholding: { set: 'documents', testId: 'withholdingTab', caption: 'ภ.ง.ด.1' },
  taxYear: { set: 'documents', testId: 'taxYearTab', caption: 'ภ.ง.ด.1ก / 50 ทวิ' },
} satisfies Record<string, SheetInfo>;

export type TabKey = keyof typeof sheets;

export const tabSetTestIds: Record<TabSet, string> = {
  left: 'UniPageControl2',
  right: 'UniPageControl1',
  ledger: 'UniPageControl3',
  documents: 'UniPageControl4',
};

/** The tab at the front of each set. */
export type FrontTabs = Record<TabSet, TabKey>;

export const startTabs: FrontTabs = { left: 'personnel', right: 'ledger', ledger: 'perPerson', documents: 'payslip' };

export const keysOf = (set: TabSet) => (Object.keys(sheets) as TabKey[]).filter((key) => sheets[key].set === set);

/** The tab whose page holds a nested set of tabs. */
const holderOf: Partial<Record<TabSet, TabKey>> = { ledger: 'ledger', documents: 'documents' };

/** Whether a tab is on screen: at the front of its set, and its set's holder too. */
export function isShownIn(front: FrontTabs, key: TabKey): boolean {
  const set = sheets[key].set;
  const holder = holderOf[set];
  return front[set] === key && (holder === undefined || isShownIn(front, holder));
}
