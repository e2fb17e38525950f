import { FileTextOutlined, PrinterOutlined, ReloadOutlined } from '@ant-design/icons';
import { Alert, Button } from 'antd';
import { useMemo, useRef, useState } from 'react';
import { act, api, type TransferRow } from '../api';
import { withBusyMask } from '../ui/busyMask';
import { DataGrid, ExportButton, formatTotal, rowsAsShown, saveExport, sumDecimals, type DataGridHandle } from '../ui/grid';
import { useMonthRead } from '../workspace/useMonthRead';
import { showDocument } from './DocumentFrame';
import { DocumentWindow } from './DocumentWindow';
import { transferDocument } from './shownDocuments';
import { transferColumns, type ShownTransferRow } from './transferColumns';
import './documents.css';

const byCode = (row: TransferRow) => row.code;

/** A row the bank's file pays: payable and not left out. */
const paid = (row: ShownTransferRow) => row.payable && !row.leftOut;
/** A row that stops the files: a problem that is neither mended nor left out. */
const blocking = (row: ShownTransferRow) => !row.payable && row.problem !== '' && !row.leftOut && !isNeverPaid(row);
const isNeverPaid = (row: TransferRow) => Number(row.net) <= 0;

/**
 * The searched month's net pay per employee for the bank: the rows that stop the files first,
 * each of which the clerk mends in the personnel register or leaves out here.
 */
export function TransferTab() {
  const [selected, setSelected] = useState<string | null>(null);
  // Read again after a mend in the personnel register.
  const [reads, setReads] = useState(0);
  const grid = useRef<DataGridHandle<ShownTransferRow>>(null);
  const read = useMonthRead('transfer', api.transfer.list, reads);
  // What the clerk left out, among the rows of the read it was chosen in: a new read forgets it.
  const [choice, setChoice] = useState<{ of: unknown; codes: ReadonlySet<string> }>({ of: null, codes: new Set() });
  const leftOut = useMemo(() => (choice.of === read.answer ? choice.codes : new Set<string>()), [choice, read.answer]);
  const listed = useMemo(() => read.answer?.rows ?? [], [read.answer]);

  const rows = useMemo(() => listed.map((row) => ({ ...row, leftOut: leftOut.has(row.code) })), [listed, leftOut]);
  const blocked = rows.filter(blocking).length;
  const chosen = rows.find((row) => row.code === selected);

  const toggleLeftOut = () => {
    if (!chosen) return;
    const next = new Set(leftOut);
    if (next.has(chosen.code)) next.delete(chosen.code);
    else next.add(chosen.code);
    setChoice({ of: read.answer, codes: next });
  };

  const exportFile = async () => {
    if (read.month === null) return null;
    const order = (await rowsAsShown(grid, rows)).map(byCode);
    return api.transfer.exportList(read.month, order);
  };
  const bankFile = async () => (read.month === null ? null : api.transfer.bankFile(read.month, [...leftOut]));
  const month = read.month;
  const printList = act(async () => {
    if (month === null) return;
    await withBusyMask(async () => showDocument(transferDocument, (await api.transfer.signingList(month, [...leftOut])).url));
  });

  return (
    <div className="documents-tab transfer-tab">
      <div className="documents-bar">
        <span>โอนเงินเข้าบัญชี</span>
        <Button size="small" data-testid="transferRefresh" title="Refresh" aria-label="Refresh" icon={<ReloadOutlined />} onClick={() => setReads((count) => count + 1)} />
        <ExportButton testId="transferExport" onClick={() => act(() => saveExport(exportFile))()} />
        <Button size="small" data-testid="transferCsv" icon={<FileTextOutlined />} disabled={blocked > 0 || read.month === null} onClick={() => act(() => saveExport(bankFile))()}>
          ไฟล์โอนเงินธนาคาร
        </Button>
        <Button size="small" data-testid="transferPdf" icon={<PrinterOutlined />} disabled={blocked > 0 || read.month === null} onClick={printList}>
          พิมพ์รายชื่อ
        </Button>
        <Button size="small" data-testid="transferLeaveOut" disabled={!chosen || chosen.payable || isNeverPaid(chosen)} onClick={toggleLeftOut}>
          {chosen?.leftOut ? 'รวมรายการนี้' : 'ไม่รวมรายการนี้'}
        </Button>
      </div>
      {blocked > 0 && (
        <Alert
          data-testid="transferProblems"
          type="warning"
          showIcon
          message={`มีรายการที่ต้องแก้ไข ${blocked} รายการ: แก้ไขเลขที่บัญชีในข้อมูลบุคคล หรือเลือกไม่รวมรายการ ก่อนสร้างไฟล์`}
        />
      )}
      <DataGrid<ShownTransferRow>
        ref={grid}
        testId="transferGrid"
        columns={transferColumns}
        rows={rows}
        loading={read.loading}
        rowKey={byCode}
        selectedKey={selected}
        onSelect={(row) => setSelected(row?.code ?? null)}
        totals={(shown) => {
          const paidRows = shown.filter(paid);
          return { name: `โอน ${paidRows.length.toLocaleString('th-TH')} ราย`, net: formatTotal(sumDecimals(paidRows.map((row) => row.net))) };
        }}
        readOnly
      />
      <DocumentWindow testId="transferDocument" title="รายชื่อโอนเงินเข้าบัญชี" slot={transferDocument} />
    </div>
  );
}
