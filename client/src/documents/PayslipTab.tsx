import { CheckOutlined, PrinterOutlined, TeamOutlined } from '@ant-design/icons';
import { Button } from 'antd';
import type { ReactNode } from 'react';
import { act, api, type PayslipRequest } from '../api';
import { withBusyMask } from '../ui/busyMask';
import { personnelState, shownPersonnel } from '../workspace/personnel/personnelStore';
import { useWorkspace } from '../workspace/WorkspaceContext';
import { createDocumentSlot, DocumentFrame, showDocument } from './DocumentFrame';
import './documents.css';

const payslip = createDocumentSlot();

/** A printer with a small mark in its corner. */
function MarkedPrinter({ mark }: { mark: ReactNode }) {
  return (
    <span className="document-icon">
      <PrinterOutlined />
      <span className="document-icon-mark">{mark}</span>
    </span>
  );
}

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
    await showDocument(payslip, made.url);
  });

  const printAll = act(async () => {
    bringToFront('personnel');
    await withBusyMask(async () => {
      const made = await api.documents.payslips(request());
      await showDocument(payslip, made.url);
    });
  });

  return (
    <div className="document-tab">
      <div className="document-bar">
        <span>เลือกรายการ</span>
        <Button
          size="small"
          data-testid="UniBitBtn7"
          title="พิมพ์ใบแจ้งเงินเดือน"
          aria-label="พิมพ์ใบแจ้งเงินเดือน"
          icon={<MarkedPrinter mark={<CheckOutlined />} />}
          onClick={printOne}
        />
        <Button
          size="small"
          data-testid="UniBitBtn7All"
          title="พิมพ์ใบแจ้งเงินเดือนทุกคน"
          aria-label="พิมพ์ใบแจ้งเงินเดือนทุกคน"
          icon={<MarkedPrinter mark={<TeamOutlined />} />}
          onClick={printAll}
        />
      </div>
      <DocumentFrame testId="UniURLFrame1" slot={payslip} />
    </div>
  );
}
