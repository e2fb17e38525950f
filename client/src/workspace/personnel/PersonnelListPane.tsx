import { useCallback, useEffect, useRef, useState } from 'react';
import { act, type Employee, type PersonnelFilter } from '../../api';
import type { DataGridHandle } from '../../ui/grid';
import { PersonnelList, type PersonnelListEditing } from './PersonnelList';
import {
  changeEmployee,
  exportPersonnel,
  personnelState,
  postEmployee,
  selectEmployee,
  setPersonnelFilter,
  showPersonnelThrough,
} from './personnelStore';

/**
 * The personnel list on the left, over the register's shared state. Its "ลำดับ" opens as a box
 * only while the record is being changed; Update saves the record as Post does.
 */
export function PersonnelListPane() {
  const state = personnelState.use();
  const { record } = state;
  const [editorOpen, setEditorOpen] = useState(false);
  const grid = useRef<DataGridHandle<Employee>>(null);
  useEffect(() => showPersonnelThrough(() => grid.current?.displayedRows() ?? personnelState.get().rows), []);

  const onFilterChange = useCallback((filter: PersonnelFilter | null) => act(() => setPersonnelFilter(filter))(), []);

  const startEdit = (row: Employee) => {
    if (record && (record.mode === 'inserting' || row.code === record.key)) setEditorOpen(true);
  };

  const editing: PersonnelListEditing | null =
    record && editorOpen
      ? {
          key: record.key,
          inserting: record.mode === 'inserting',
          values: { sortby: record.values.sortby },
          onConfirm: async ({ sortby }) => {
            changeEmployee({ sortby });
            await postEmployee();
            setEditorOpen(false);
          },
          onCancel: () => setEditorOpen(false),
        }
      : null;

  return (
    <PersonnelList
      ref={grid}
      rows={state.rows}
      loading={state.loading}
      selectedKey={state.selectedKey}
      onSelect={(row) => selectEmployee(row ? row.code : undefined)}
      onFilterChange={onFilterChange}
      editing={editing}
      onStartEdit={startEdit}
      onExport={(shown) => act(() => exportPersonnel(shown))()}
    />
  );
}
