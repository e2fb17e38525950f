import { CheckOutlined } from '@ant-design/icons';
import { act, api } from '../api';
import { withBusyMask } from '../ui/busyMask';
import { useWorkspace } from '../workspace/WorkspaceContext';
import { DocumentFrame, PrintButton, showDocument } from './DocumentFrame';
import { monthlyPivot } from './exportLists';
import { withPrintProgress } from './printProgress';
import { summaryDocument } from './shownDocuments';
import './documents.css';

/** The group summary tab (ข้อมูลรายการ): the group's payments of the picker's month. */
export function SummaryTab() {
  const { pickedMonth, bringToFront } = useWorkspace();

  const print = act(async () => {
    bringToFront('catalogue');
    await withBusyMask(async () => {
      const made = await withPrintProgress(api.documents.summary(pickedMonth), 'หน้า');
      await showDocument(summaryDocument, made.url);
      // The monthly export grid follows the month the summary printed.
      await monthlyPivot.load(pickedMonth);
    });
  });

  return (
    <div className="document-tab">
      <div className="document-bar">
        <span>เลือกรายการ</span>
        <PrintButton testId="UniBitBtn8" hint="พิมพ์สรุปข้อมูลรายการ" mark={<CheckOutlined />} onClick={print} />
      </div>
      <DocumentFrame testId="UniURLFrame2" slot={summaryDocument} />
    </div>
  );
}
