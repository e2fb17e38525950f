import { FileExcelOutlined } from '@ant-design/icons';
import { Button } from 'antd';
import { useImperativeHandle, useMemo, useRef, type Ref } from 'react';
import { personnelFilterFields, type Employee, type EmployeeKey, type PersonnelFilter, type PersonnelFilterField } from '../../api';
import { DataGrid, type DataGridHandle, type FieldFilter, type GridColumn, type GridEditing, type SortKey } from '../../ui/grid';
import './personnel.css';

/** The values the list itself edits: only the order number. */
export type PersonnelListValues = Pick<Employee, 'sortby'>;

/** The record in editing, as the list shows it: its "ลำดับ" becomes a box over the row. */
export interface PersonnelListEditing {
  /** The employee edited; ignored while inserting. */
  key: EmployeeKey;
  /** A new employee, shown as the first row. */
  inserting?: boolean;
  values: PersonnelListValues;
  /** Saves; rejecting keeps the box open with what was typed. */
  onConfirm: (values: PersonnelListValues) => Promise<void>;
  onCancel: () => void;
}

export interface PersonnelListProps {
  rows: Employee[];
  loading: boolean;
  selectedKey: EmployeeKey | undefined;
  onSelect: (row: Employee | null) => void;
  /** The server reads the list again with the box's condition (null: the whole group). */
  onFilterChange: (filter: PersonnelFilter | null) => void;
  editing: PersonnelListEditing | null;
  /** A double click or Enter on "ลำดับ" while browsing. */
  onStartEdit?: (row: Employee) => void;
  /** The rows as shown, after sort, for the spreadsheet. */
  onExport: (displayed: Employee[]) => void;
  /** move() and displayedRows() of the grid, for a navigator outside the list. */
  ref?: Ref<DataGridHandle<Employee>>;
}

// The employee without a code needs a row id too; no code is ever this character alone.
const noCodeKey = '\u2400';
const gridKeyOf = (key: EmployeeKey) => key ?? noCodeKey;
const rowKey = (row: Employee) => gridKeyOf(row.code);

const columns: GridColumn<Employee>[] = [
  { field: 'sortby', title: 'ลำดับ', width: 62, filter: 'box', editor: 'text' },
  { field: 'code', title: 'รหัส', width: 90, filter: 'clearableBox' },
  { field: 'name', title: 'ชื่อ-สกุล', width: 190, filter: 'clearableBox' },
  { field: 'stname', title: 'สถานะ', width: 90, filter: 'box' },
  { field: 'pname', title: 'ประเภท', width: 120, filter: 'clearableBox' },
  { field: 'DEPNAME', title: ' หน่วยงาน', width: 170, filter: 'clearableBox' },
  { field: 'idcard', title: 'บัตรประชาชน', width: 130, filter: 'clearableBox' },
];

// Ascending by the order number as text; no title is bold until one is clicked.
const initialSort: SortKey[] = [{ field: 'sortby', dir: 'asc' }];
const editedFields = ['sortby'] as const;

const isFilterField = (field: string): field is PersonnelFilterField => (personnelFilterFields as readonly string[]).includes(field);

/** The group's employees (test id UniDBGrid1) with the export button above them. */
export function PersonnelList({ rows, loading, selectedKey, onSelect, onFilterChange, editing, onStartEdit, onExport, ref }: PersonnelListProps) {
  const grid = useRef<DataGridHandle<Employee>>(null);
  useImperativeHandle(ref, () => ({
    displayedRows: () => grid.current?.displayedRows() ?? [],
    move: (where) => grid.current?.move(where),
    confirmEdit: () => grid.current?.confirmEdit(),
    cancelEdit: () => grid.current?.cancelEdit(),
  }));

  const filtering = useMemo(
    () => ({
      mode: 'server' as const,
      onChange: (filter: FieldFilter | null) =>
        onFilterChange(filter && isFilterField(filter.field) ? { field: filter.field, value: filter.value } : null),
    }),
    [onFilterChange],
  );

  const gridEditing = useMemo(
    (): GridEditing<Employee> | null =>
      editing && {
        key: editing.inserting ? null : gridKeyOf(editing.key),
        values: editing.values,
        fields: editedFields,
        onConfirm: (values) => editing.onConfirm({ sortby: values.sortby ?? null }),
        onCancel: editing.onCancel,
      },
    [editing],
  );

  return (
    <div className="personnel-list">
      <div className="personnel-list-toolbar">
        <Button
          size="small"
          data-testid="exportPersonnel"
          title="Export"
          aria-label="Export"
          icon={<FileExcelOutlined />}
          onClick={() => onExport(grid.current?.displayedRows() ?? [])}
        />
      </div>
      <DataGrid<Employee>
        ref={grid}
        testId="UniDBGrid1"
        columns={columns}
        rows={rows}
        loading={loading}
        rowKey={rowKey}
        selectedKey={selectedKey === undefined ? undefined : gridKeyOf(selectedKey)}
        onSelect={onSelect}
        initialSort={initialSort}
        boldLastClickedTitle
        filtering={filtering}
        editing={gridEditing}
        onStartEdit={onStartEdit}
      />
    </div>
  );
}
