import { CheckSquareOutlined, FileDoneOutlined, PrinterOutlined, ReloadOutlined } from '@ant-design/icons';
import { Alert, Button, DatePicker } from 'antd';
import dayjs, { type Dayjs } from 'dayjs';
import { useMemo, useRef, useState } from 'react';
import { act, api, type TaxYearRow } from '../api';
import { showDocument } from '../documents/DocumentFrame';
import { DocumentWindow } from '../documents/DocumentWindow';
import { withPrintProgress } from '../documents/printProgress';
import { certificatesDocument, yearlyAttachmentDocument } from '../documents/shownDocuments';
import { withBusyMask } from '../ui/busyMask';
import { DataGrid, ExportButton, formatTotal, rowsAsShown, saveExport, sumDecimals, type DataGridHandle } from '../ui/grid';
import { useWhileShown } from '../workspace/useWhileShown';
import { taxYearColumns, type ShownTaxYearRow } from './taxYearColumns';
import './tax.css';

const byCode = (row: TaxYearRow) => row.code;
const localFiltering = { mode: 'local' } as const;
const buddhistYear = (date: Dayjs) => date.format('BBBB');

interface YearRead {
  year: string;
  rows: TaxYearRow[];
}

/**
 * The tax year closed in the ledger: the attachment ใบแนบ ภ.ง.ด.1ก of the session's group and
 * each employee's withholding certificate (50 ทวิ). The year starts as the last one, the season
 * of these documents being January and February.
 */
export function TaxYearTab() {
  const [year, setYear] = useState<Dayjs>(() => dayjs().subtract(1, 'year').startOf('year'));
  const [issued, setIssued] = useState<Dayjs | null>(null);
  const [reads, setReads] = useState(0);
  const [read, setRead] = useState<YearRead | null>(null);
  const [loading, setLoading] = useState(false);
  const [selected, setSelected] = useState<string | null>(null);
  // The certificates the clerk chose, among the rows of the read they were chosen in.
  const [choice, setChoice] = useState<{ of: YearRead | null; codes: ReadonlySet<string> }>({ of: null, codes: new Set() });
  const grid = useRef<DataGridHandle<ShownTaxYearRow>>(null);
  const latest = useRef(0);
  const shownYear = year.format('BBBB');

  useWhileShown(
    'taxYear',
    () => {
      const ticket = ++latest.current;
      act(async () => {
        setLoading(true);
        try {
          const answer = await api.taxYear.list(shownYear);
          if (ticket === latest.current) setRead({ year: shownYear, rows: answer.rows });
        } finally {
          if (ticket === latest.current) setLoading(false);
        }
      })();
    },
    [shownYear, reads],
  );

  const chosenCodes = useMemo(() => (choice.of === read ? choice.codes : new Set<string>()), [choice, read]);
  const rows = useMemo(() => (read?.rows ?? []).map((row) => ({ ...row, chosen: chosenCodes.has(row.code) })), [read, chosenCodes]);
  const failing = rows.filter((row) => !row.taxNumberValid).length;
  const current = rows.find((row) => row.code === selected);

  const toggleChosen = () => {
    if (!current) return;
    const next = new Set(chosenCodes);
    if (next.has(current.code)) next.delete(current.code);
    else next.add(current.code);
    setChoice({ of: read, codes: next });
  };

  const exportFile = async () => {
    if (!read) return null;
    const order = (await rowsAsShown(grid, rows)).map(byCode);
    return api.taxYear.exportList(read.year, order);
  };

  const printAttachment = act(async () => {
    if (!read) return;
    await withBusyMask(async () => showDocument(yearlyAttachmentDocument, (await api.taxYear.attachment(read.year)).url));
  });

  // The certificates take their numbers as they are made: the list is read again to show them.
  const printCertificates = (codes: string[] | null) =>
    act(async () => {
      if (!read) return;
      await withBusyMask(async () => {
        const made = await withPrintProgress(api.taxYear.certificates(read.year, codes, issued ? issued.format('YYYY-MM-DD') : ''), 'ฉบับ');
        await showDocument(certificatesDocument, made.url);
      });
      setReads((count) => count + 1);
    });

  const nothing = !read || rows.length === 0;
  return (
    <div className="documents-tab tax-year-tab">
      <div className="documents-bar">
        <span>ปีภาษี</span>
        <DatePicker data-testid="taxYearPicker" size="small" picker="year" allowClear={false} format={buddhistYear} value={year} onChange={(date) => date && setYear(date)} />
        <Button size="small" data-testid="taxYearRefresh" title="Refresh" aria-label="Refresh" icon={<ReloadOutlined />} onClick={() => setReads((count) => count + 1)} />
        <ExportButton testId="taxYearExport" onClick={() => act(() => saveExport(exportFile))()} />
        <Button size="small" data-testid="taxYearPdf" icon={<PrinterOutlined />} disabled={nothing} onClick={printAttachment}>
          พิมพ์ใบแนบ ภ.ง.ด.1ก
        </Button>
        <span>วันที่ออกหนังสือรับรอง</span>
        <DatePicker data-testid="taxYearIssued" size="small" value={issued} format="DD/MM/BBBB" placeholder="วันนี้" onChange={setIssued} />
        <Button size="small" data-testid="taxYearCertificates" icon={<FileDoneOutlined />} disabled={nothing} onClick={printCertificates(null)}>
          พิมพ์ 50 ทวิ ทุกคน
        </Button>
        <Button size="small" data-testid="taxYearChoose" icon={<CheckSquareOutlined />} disabled={!current} onClick={toggleChosen}>
          {current?.chosen ? 'ไม่เลือกรายการนี้' : 'เลือกรายการนี้'}
        </Button>
        <Button size="small" data-testid="taxYearCertificatesChosen" icon={<FileDoneOutlined />} disabled={chosenCodes.size === 0} onClick={printCertificates([...chosenCodes])}>
          {`พิมพ์ 50 ทวิ ที่เลือก (${chosenCodes.size})`}
        </Button>
      </div>
      {failing > 0 && (
        <Alert data-testid="taxYearProblems" type="warning" showIcon message={`เลขประจำตัวผู้เสียภาษีไม่ถูกต้อง ${failing} รายการ: แก้ไขในข้อมูลบุคคลก่อนยื่นแบบ`} />
      )}
      <DataGrid<ShownTaxYearRow>
        ref={grid}
        testId="taxYearGrid"
        columns={taxYearColumns}
        rows={rows}
        loading={loading}
        rowKey={byCode}
        selectedKey={selected}
        onSelect={(row) => setSelected(row?.code ?? null)}
        filtering={localFiltering}
        totals={(shown) => ({
          first: `รวม ${shown.length.toLocaleString('th-TH')} ราย`,
          income: formatTotal(sumDecimals(shown.map((row) => row.income))),
          tax: formatTotal(sumDecimals(shown.map((row) => row.tax))),
        })}
        readOnly
      />
      <DocumentWindow testId="taxYearDocument" title="ใบแนบ ภ.ง.ด.1ก" slot={yearlyAttachmentDocument} />
      <DocumentWindow testId="certificatesDocument" title="หนังสือรับรองการหักภาษี ณ ที่จ่าย" slot={certificatesDocument} />
    </div>
  );
}
