import { CopyOutlined } from '@ant-design/icons';
import { Button, Input, Tooltip } from 'antd';
import { useMemo, useRef } from 'react';
import { act, api, type Choice, type ItemPayment } from '../api';
import { openDataDialog } from '../bulk/dialogState';
import { DataGrid, ExportButton, Navigator, saveExport, type DataGridHandle, type GridColumn } from '../ui/grid';
import { catalogueList, employeeChoiceList } from '../workspace/lists';
import { useWorkspace } from '../workspace/WorkspaceContext';
import { selectedItemKey } from './catalogueStore';
import { itemLedger } from './ledgerLists';
import { moneyTotal } from './totals';
import { paymentKey, usePaymentEditing } from './usePaymentEditing';
import './ledger.css';

/** A payment row as the grid shows it: with the employee's name from the group's employee list. */
type ItemRow = ItemPayment & { LookupName: string };

const fuchsiaTitle = { color: 'fuchsia' };
// The joined columns look like the menu bar; the employee's name like a picker.
const greyCells = { backgroundColor: '#f0f0f0' };
const skyBlueCells = { backgroundColor: '#c9ecfa' };
const editedFields = ['LookupName', 'money'] as const;
const localFiltering = { mode: 'local' } as const;

function columnsOf(employees: Choice[]): GridColumn<ItemRow>[] {
  const choices = employees.map((employee) => ({ value: employee.code, label: employee.name ?? '' }));
  return [
    { field: 'montid', title: 'ปี เดือน', width: 72, sortable: false, filter: 'fixed' },
    { field: 'DEPNAME', title: 'หน่วยงาน', width: 178, cellStyle: greyCells, filter: 'box' },
    { field: 'sortby', title: 'ลำดับ', width: 64, cellStyle: greyCells, filter: 'box' },
    { field: 'code', title: 'รหัส', width: 79, cellStyle: greyCells, filter: 'box' },
    {
      field: 'LookupName',
      title: 'บุคลากร',
      titleStyle: fuchsiaTitle,
      width: 237,
      cellStyle: skyBlueCells,
      filter: 'box',
      editor: { choices, shows: 'label', clearable: true, testId: 'UniDBLookupComboBox8' },
      editsField: 'code',
    },
    { field: 'money', title: 'จำนวนเงิน', titleStyle: fuchsiaTitle, width: 113, kind: 'amount', filter: 'box', editor: 'amount' },
  ];
}

const totals = (shown: ItemRow[]) => ({
  LookupName: <span className="ledger-total-label">รวมจำนวนเงิน: </span>,
  money: <span className="ledger-total-amount">{moneyTotal(shown)}</span>,
});

function exportShown(shown: ItemRow[]) {
  const { owner, month } = itemLedger.state.get();
  if (owner === null || month === null) return Promise.resolve(null);
  return api.ledger.exportItem(owner, month, shown.map((row) => row.id));
}

/** The selected catalogue item's rows of the searched month, for every employee of the group. */
export function PerItemTab() {
  const { pickedMonth } = useWorkspace();
  const item = selectedItemKey.use();
  const catalogue = catalogueList.state.use().rows;
  const employees = employeeChoiceList.state.use().rows;
  const { rows, loading } = itemLedger.state.use();

  const columns = useMemo(() => columnsOf(employees), [employees]);
  const shown = useMemo(() => {
    const names = new Map(employees.map((employee) => [employee.code, employee.name ?? '']));
    return rows.map((row): ItemRow => ({ ...row, LookupName: (row.code !== null && names.get(row.code)) || '' }));
  }, [rows, employees]);

  const grid = useRef<DataGridHandle<ItemRow>>(null);
  const editor = usePaymentEditing<ItemPayment, ItemRow>(
    {
      list: itemLedger,
      readAgain: api.ledger.itemRow,
      save: api.ledger.saveItem,
      remove: api.ledger.deleteItem,
      newValues: () => (item === null ? null : { montid: pickedMonth, lcode: item, code: null, money: null }),
      fields: editedFields,
    },
    shown,
    grid,
  );

  const itemName = catalogue.find((each) => each.lcode === item)?.lname ?? '';
  return (
    <div className="ledger-tab">
      <div className="ledger-bar">
        <Input data-testid="UniDBEdit9" className="ledger-owner" readOnly value={item === null ? '' : itemName} />
      </div>
      <div className="ledger-bar">
        <Navigator name="UniDBNavigator3" {...editor.navigator} />
        <Tooltip title="คัดลอกข้อมูล">
          <Button size="small" data-testid="UniBitBtn9" aria-label="คัดลอกข้อมูล" icon={<CopyOutlined />} onClick={openDataDialog} />
        </Tooltip>
        <ExportButton testId="UniBitBtn10" onClick={() => act(() => saveExport(() => exportShown(grid.current?.displayedRows() ?? [])))()} />
      </div>
      <DataGrid<ItemRow>
        ref={grid}
        testId="UniDBGrid5"
        columns={columns}
        rows={shown}
        loading={loading}
        rowKey={paymentKey}
        selectedKey={editor.selectedKey}
        onSelect={editor.onSelect}
        filtering={localFiltering}
        totals={totals}
        editing={editor.editing}
        onStartEdit={editor.onStartEdit}
      />
    </div>
  );
}
