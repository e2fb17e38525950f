import { TableOutlined } from '@ant-design/icons';
import { useRef } from 'react';
import { act, api, type MonthlyPivotRow } from '../api';
import { DataGrid, ExportButton, rowsAsShown, saveExport, type DataGridHandle } from '../ui/grid';
import { useWorkspace } from '../workspace/WorkspaceContext';
import { monthlyPivot } from './exportLists';
import { monthlyColumns } from './monthlyColumns';
import './documents.css';

const byCode = (row: MonthlyPivotRow) => row.code;

/** The group's month as one row per employee and one column per item, read and exported by its button. */
export function MonthlyExportTab() {
  const { pickedMonth } = useWorkspace();
  const { rows, loading } = monthlyPivot.state.use();
  const grid = useRef<DataGridHandle<MonthlyPivotRow>>(null);

  // The picker's month read again, then the rows as the grid shows them.
  const exportFile = async () => {
    await monthlyPivot.load(pickedMonth);
    const order = (await rowsAsShown(grid, monthlyPivot.state.get().rows)).map(byCode);
    return api.documentExports.exportMonthly(pickedMonth, order);
  };

  return (
    <div className="documents-tab">
      <div className="documents-bar">
        <span>ส่งออกข้อมูล</span>
        <ExportButton testId="UniBitBtn12" icon={<TableOutlined />} onClick={() => act(() => saveExport(exportFile))()} />
      </div>
      <DataGrid<MonthlyPivotRow> ref={grid} testId="UniDBGrid6" columns={monthlyColumns} rows={rows} loading={loading} rowKey={byCode} readOnly />
    </div>
  );
}
