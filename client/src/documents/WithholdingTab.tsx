import { PrinterOutlined, ReloadOutlined } from '@ant-design/icons';
import { Alert, Button, DatePicker } from 'antd';
import dayjs, { type Dayjs } from 'dayjs';
import { useCallback, useRef, useState } from 'react';
import { act, api, type MonthKey, type WithholdingRow } from '../api';
import { withBusyMask } from '../ui/busyMask';
import { DataGrid, ExportButton, formatTotal, rowsAsShown, saveExport, sumDecimals, type DataGridHandle } from '../ui/grid';
import { useMonthRead } from '../workspace/useMonthRead';
import { useWorkspace } from '../workspace/WorkspaceContext';
import { showDocument } from './DocumentFrame';
import { DocumentWindow } from './DocumentWindow';
import { withholdingDocument } from './shownDocuments';
import { withholdingColumns } from './withholdingColumns';
import './documents.css';

const byCode = (row: WithholdingRow) => row.code;

/**
 * The searched month's withholding-tax attachment (ใบแนบ ภ.ง.ด.1): the employees whose tax was
 * withheld, numbers that fail their check first; the date paid is the month's last day unless
 * the clerk picks another.
 */
export function WithholdingTab() {
  const { searchedMonth } = useWorkspace();
  // The date picked, for the month it was picked in: another month forgets it.
  const [picked, setPicked] = useState<{ month: MonthKey; date: Dayjs } | null>(null);
  const paid = picked?.month === searchedMonth ? picked.date : null;
  const [reads, setReads] = useState(0);
  const grid = useRef<DataGridHandle<WithholdingRow>>(null);
  const typedPaid = paid ? paid.format('YYYY-MM-DD') : '';
  const listed = useCallback(async (month: MonthKey) => ({ ...(await api.withholding.list(month, typedPaid)), typedPaid }), [typedPaid]);
  const read = useMonthRead('withholding', listed, reads);
  const rows = read.answer?.rows ?? [];

  const failing = rows.filter((row) => !row.taxNumberValid).length;
  const exportFile = async () => {
    if (read.month === null || !read.answer) return null;
    const order = (await rowsAsShown(grid, rows)).map(byCode);
    return api.withholding.exportList(read.month, read.answer.typedPaid, order);
  };

  const printForm = act(async () => {
    const { month, answer } = read;
    if (month === null || !answer) return;
    await withBusyMask(async () => showDocument(withholdingDocument, (await api.withholding.form(month, answer.typedPaid)).url));
  });

  return (
    <div className="documents-tab withholding-tab">
      <div className="documents-bar">
        <span>วันที่จ่าย</span>
        <DatePicker
          data-testid="withholdingPaid"
          size="small"
          value={paid}
          format="DD/MM/BBBB"
          placeholder={rows[0] ? dayjs(rows[0].paid).format('DD/MM/BBBB') : 'สิ้นเดือน'}
          onChange={(date) => setPicked(date ? { month: searchedMonth, date } : null)}
        />
        <Button size="small" data-testid="withholdingRefresh" title="Refresh" aria-label="Refresh" icon={<ReloadOutlined />} onClick={() => setReads((count) => count + 1)} />
        <ExportButton testId="withholdingExport" onClick={() => act(() => saveExport(exportFile))()} />
        <Button size="small" data-testid="withholdingPdf" icon={<PrinterOutlined />} disabled={read.month === null || rows.length === 0} onClick={printForm}>
          พิมพ์ใบแนบ ภ.ง.ด.1
        </Button>
      </div>
      {failing > 0 && (
        <Alert data-testid="withholdingProblems" type="warning" showIcon message={`เลขประจำตัวผู้เสียภาษีไม่ถูกต้อง ${failing} รายการ: แก้ไขในข้อมูลบุคคลก่อนยื่นแบบ`} />
      )}
      <DataGrid<WithholdingRow>
        ref={grid}
        testId="withholdingGrid"
        columns={withholdingColumns}
        rows={rows}
        loading={read.loading}
        rowKey={byCode}
        totals={(shown) => ({
          first: `รวม ${shown.length.toLocaleString('th-TH')} ราย`,
          income: formatTotal(sumDecimals(shown.map((row) => row.income))),
          tax: formatTotal(sumDecimals(shown.map((row) => row.tax))),
        })}
        readOnly
      />
      <DocumentWindow testId="withholdingDocument" title="ใบแนบ ภ.ง.ด.1" slot={withholdingDocument} />
    </div>
  );
}
