import { CheckOutlined, TeamOutlined } from '@ant-design/icons';
import { act, api, type PayslipRequest } from '../api';
import { withBusyMask } from '../ui/busyMask';
import { personnelState, shownPersonnel } from '../workspace/personnel/personnelStore';
import { useWorkspace } from '../workspace/WorkspaceContext';
import { DocumentFrame, PrintButton, showDocument } from './DocumentFrame';
import { withPrintProgress } from './printProgress';
import { payslipDocument } from './shownDocuments';
import './documents.css';

/**
 * The payslip tab (รายบุคคล): the selected employee's slip, or every listed employee's, of the
 * personnel grid as it is filtered and ordered; amounts of the searched month, texts of the
 * picker's.
 */
export function PayslipTab() {
  const { pickedMonth, searchedMonth, bringToFront } = useWorkspace();

  const request = (): PayslipRequest => ({
    order: shownPersonnel().map((row) => row.code),
    montid: searchedMonth,
    picker: pickedMonth,
  });

  // The one slip is quick: no mask, as the office is used to.
  const printOne = act(async () => {
    bringToFront('personnel');
    const made = await api.documents.payslip(request(), personnelState.get().selectedKey ?? null);
    await showDocument(payslipDocument, made.url);
  });

  const printAll = act(async () => {
    bringToFront('personnel');
    await withBusyMask(async () => {
      const made = await withPrintProgress(api.documents.payslips(request()), 'ใบ');
      await showDocument(payslipDocument, made.url);
    });
  });

  return (
    <div className="document-tab">
      <div className="document-bar">
        <span>เลือกรายการ</span>
        <PrintButton testId="UniBitBtn7" hint="พิมพ์ใบแจ้งเงินเดือน" mark={<CheckOutlined />} onClick={printOne} />
        <PrintButton testId="UniBitBtn7All" hint="พิมพ์ใบแจ้งเงินเดือนทุกคน" mark={<TeamOutlined />} onClick={printAll} />
      </div>
      <DocumentFrame testId="UniURLFrame1" slot={payslipDocument} />
    </div>
  );
}
