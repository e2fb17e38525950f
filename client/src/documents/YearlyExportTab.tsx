import { FileExcelOutlined } from '@ant-design/icons';
import { Input } from 'antd';
import type { Dayjs } from 'dayjs';
import { useEffect, useRef } from 'react';
import { act, api, type YearlyTotal } from '../api';
import { selectedItemKey } from '../ledger/catalogueStore';
import { DataGrid, ExportButton, rowsAsShown, saveExport, type DataGridHandle, type GridColumn } from '../ui/grid';
import { catalogueList } from '../workspace/lists';
import { YearPicker } from '../workspace/YearPicker';
import { yearlyTotals } from './exportLists';
import './documents.css';

const columns: GridColumn<YearlyTotal>[] = [
  { field: 'code', title: 'code' },
  { field: 'idcard', title: 'idcard', width: 130 },
  { field: 'name', title: 'name', width: 240 },
  { field: 'lcode', title: 'lcode' },
  { field: 'lname', title: 'lname', width: 160 },
  { field: 'totals', title: 'totals', kind: 'amount', width: 120 },
];

const byCode = (row: YearlyTotal) => row.code;

/** The year as the picker shows it: Buddhist era. */
const shownYear = (year: Dayjs | null) => (year === null ? '' : String(year.year() + 543));

interface YearlyExportTabProps {
  year: Dayjs | null;
  onYearChange: (year: Dayjs | null) => void;
}

/** One item's totals per employee over the picked year; once read, the list follows the selected item. */
export function YearlyExportTab({ year, onYearChange }: YearlyExportTabProps) {
  const item = selectedItemKey.use();
  const catalogue = catalogueList.state.use().rows;
  const { rows, loading, query } = yearlyTotals.state.use();
  const grid = useRef<DataGridHandle<YearlyTotal>>(null);

  // Once read, the list follows the catalogue's selection, for the year it was read for.
  const readYear = query?.year;
  useEffect(() => {
    if (readYear === undefined) return;
    const lcode = item ?? '';
    const current = yearlyTotals.state.get().query;
    if (current && current.lcode === lcode) return;
    act(() => yearlyTotals.load({ year: readYear, lcode }))();
  }, [item, readYear]);

  const exportFile = async () => {
    const wanted = { year: shownYear(year), lcode: item ?? '' };
    await yearlyTotals.load(wanted);
    const order = (await rowsAsShown(grid, yearlyTotals.state.get().rows)).map(byCode);
    return api.documentExports.exportYearly(wanted.year, wanted.lcode, order);
  };

  const itemName = catalogue.find((each) => each.lcode === item)?.lname ?? '';
  return (
    <div className="documents-tab">
      <div className="documents-bar">
        <span>ส่งออกข้อมูลเลือกปี และข้อมูลรายการ</span>
        <Input data-testid="UniDBEdit10" className="documents-item" readOnly value={item === null ? '' : itemName} />
        <YearPicker year={year} onChange={onYearChange} />
        <ExportButton testId="UniBitBtn14" icon={<FileExcelOutlined />} onClick={() => act(() => saveExport(exportFile))()} />
      </div>
      <DataGrid<YearlyTotal> ref={grid} testId="UniDBGrid7" columns={columns} rows={rows} loading={loading} rowKey={byCode} readOnly />
    </div>
  );
}
