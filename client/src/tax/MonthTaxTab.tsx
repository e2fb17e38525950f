import { CalculatorOutlined, CheckSquareOutlined, ReloadOutlined } from '@ant-design/icons';
import { Alert, Button } from 'antd';
import { useMemo, useRef, useState } from 'react';
import { act, api, type ChosenLine, type MonthKey, type MonthTaxRow } from '../api';
import { MonthBooks } from '../books/MonthBooks';
import { withBusyMask } from '../ui/busyMask';
import { DataGrid, ExportButton, formatTotal, rowsAsShown, saveExport, sumDecimals, type DataGridHandle } from '../ui/grid';
import { useMonthRead } from '../workspace/useMonthRead';
import { monthTaxColumns, type ShownMonthTaxRow } from './monthTaxColumns';
import './tax.css';

const byCode = (row: MonthTaxRow) => row.code;
const localFiltering = { mode: 'local' } as const;
const lineOf = (row: MonthTaxRow): ChosenLine => ({ code: row.code, stamp: row.stamp });
const differs = (row: MonthTaxRow) => Number(row.difference) !== 0;

/**
 * The month's withholding (ภาษีเงินได้): each employee's tax by the method beside item 206 as
 * entered, the lines that differ first; the clerk applies the computed figures to the lines
 * chosen, or to all of them.
 */
export function MonthTaxTab() {
  const [reads, setReads] = useState(0);
  const read = useMonthRead('monthTax', api.monthTax.list, reads);
  const [selected, setSelected] = useState<string | null>(null);
  const [choice, setChoice] = useState<{ of: unknown; codes: ReadonlySet<string> }>({ of: null, codes: new Set() });
  const grid = useRef<DataGridHandle<ShownMonthTaxRow>>(null);
  const chosen = useMemo(() => (choice.of === read.answer ? choice.codes : new Set<string>()), [choice, read.answer]);
  const rows = useMemo(() => (read.answer?.rows ?? []).map((row) => ({ ...row, chosen: chosen.has(row.code) })), [read.answer, chosen]);
  const current = rows.find((row) => row.code === selected);
  const differing = rows.filter(differs).length;

  const toggleChosen = () => {
    if (!current) return;
    const next = new Set(chosen);
    if (next.has(current.code)) next.delete(current.code);
    else next.add(current.code);
    setChoice({ of: read.answer, codes: next });
  };

  const exportFile = async () => {
    if (read.month === null) return null;
    const order = (await rowsAsShown(grid, rows)).map(byCode);
    return api.monthTax.exportList(read.month, order);
  };

  // An over-withholding goes back through the payroll only when the clerk says so.
  const apply = (lines: ChosenLine[]) =>
    act(async () => {
      const month: MonthKey | null = read.month;
      if (month === null || lines.length === 0) return;
      try {
        await withBusyMask(async () => {
          const { answer, agreed } = await api.monthTax.askRefunds(month, lines);
          await api.monthTax.apply(month, lines, agreed ? answer.refunds : []);
        });
      } finally {
        setReads((count) => count + 1);
      }
    });

  const nothing = read.month === null || rows.length === 0;
  return (
    <div className="month-tax-tab">
      <div className="month-tax-bar">
        <span>ภาษีเงินได้หัก ณ ที่จ่าย ประจำเดือน</span>
        <Button size="small" data-testid="monthTaxRefresh" title="Refresh" aria-label="Refresh" icon={<ReloadOutlined />} onClick={() => setReads((count) => count + 1)} />
        <ExportButton testId="monthTaxExport" onClick={() => act(() => saveExport(exportFile))()} />
        <Button size="small" data-testid="monthTaxChoose" icon={<CheckSquareOutlined />} disabled={!current} onClick={toggleChosen}>
          {current?.chosen ? 'ไม่เลือกรายการนี้' : 'เลือกรายการนี้'}
        </Button>
        <Button size="small" data-testid="monthTaxApplyChosen" icon={<CalculatorOutlined />} disabled={chosen.size === 0} onClick={apply(rows.filter((row) => row.chosen).map(lineOf))}>
          {`ใช้ยอดที่คำนวณ ที่เลือก (${chosen.size})`}
        </Button>
        <Button size="small" data-testid="monthTaxApply" icon={<CalculatorOutlined />} disabled={nothing} onClick={apply(rows.map(lineOf))}>
          ใช้ยอดที่คำนวณ ทุกคน
        </Button>
        <MonthBooks tab="monthTax" />
      </div>
      {read.answer && !read.answer.parameters && <Alert data-testid="monthTaxNoParameters" type="warning" showIcon message="ไม่พบอัตราภาษีของปีภาษีนี้" />}
      {differing > 0 && <Alert data-testid="monthTaxDiffering" type="info" showIcon message={`ภาษีที่บันทึกไม่ตรงกับที่คำนวณ ${differing} รายการ`} />}
      <DataGrid<ShownMonthTaxRow>
        ref={grid}
        testId="monthTaxGrid"
        columns={monthTaxColumns}
        rows={rows}
        loading={read.loading}
        rowKey={byCode}
        selectedKey={selected}
        onSelect={(row) => setSelected(row?.code ?? null)}
        filtering={localFiltering}
        totals={(shown) => ({
          name: `รวม ${shown.length.toLocaleString('th-TH')} ราย`,
          computed: formatTotal(sumDecimals(shown.map((row) => row.computed))),
          entered: formatTotal(sumDecimals(shown.map((row) => row.entered))),
          difference: formatTotal(sumDecimals(shown.map((row) => row.difference))),
        })}
        readOnly
      />
    </div>
  );
}
