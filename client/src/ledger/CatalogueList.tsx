import { useRef, useState } from 'react';
import { act, api, type Item, type ItemValues, type TaxMark } from '../api';
import { DataGrid, Navigator, type ChoiceEditor, type DataGridHandle, type GridColumn, type GridEditing } from '../ui/grid';
import { catalogueList } from '../workspace/lists';
import { useWorkspace } from '../workspace/WorkspaceContext';
import { itemKey as rowKey, selectListedItem, selectedItemKey } from './catalogueStore';
import './ledger.css';

/** What an item is to the tax forms: the year's 40(1) income, a contribution the certificate lists, or neither. */
const taxMarks: ChoiceEditor = {
  choices: [
    { value: 'income', label: 'เงินได้ 40(1)' },
    { value: 'pension', label: 'กบข./กสจ.' },
    { value: 'provident', label: 'กองทุนสำรองเลี้ยงชีพ' },
    { value: 'social', label: 'ประกันสังคม' },
    { value: 'none', label: '-' },
  ] satisfies { value: TaxMark; label: string }[],
  shows: 'label',
};
const taxMarkLabel = (value: unknown) => taxMarks.choices.find((choice) => choice.value === value)?.label ?? '';

const columns: GridColumn<Item>[] = [
  { field: 'lcode', title: 'รหัส', width: 52, filter: 'box', editor: 'text' },
  { field: 'lcase', title: 'กลุ่ม', width: 48, kind: 'number', filter: 'box', editor: 'number' },
  { field: 'lname', title: 'รายการ', width: 177, filter: 'box', editor: 'text' },
  { field: 'lsname', title: 'คำย่อ', width: 97, filter: 'box', editor: 'text' },
  { field: 'cstat', title: 'สถานะ', width: 52, kind: 'flag', filter: 'flag', editor: 'flag' },
  { field: 'taxmark', title: 'ภาษี', width: 110, editor: taxMarks, format: taxMarkLabel },
];

const localFiltering = { mode: 'local' } as const;
const editedFields = ['lcode', 'lcase', 'lname', 'lsname', 'cstat', 'taxmark'] as const;

// A new item starts empty, its status too: the database's own rule answers a missing one.
const emptyItem: ItemValues = { lcode: null, lcase: null, lname: null, lsname: null, cstat: null, taxmark: null };

const valuesOf = (row: Partial<Item>): ItemValues => ({
  lcode: row.lcode ?? null,
  lcase: row.lcase ?? null,
  lname: row.lname ?? null,
  lsname: row.lsname ?? null,
  cstat: row.cstat ?? null,
  taxmark: row.taxmark ?? null,
});

/** Reads the catalogue again; the selection goes to `select` when given and listed. */
async function loadCatalogue(select?: string) {
  await catalogueList.load();
  selectListedItem(catalogueList.state.get().rows, select);
}

/**
 * The item catalogue (UniDBGrid2). Everyone browses, sorts and filters it; only the catalogue
 * administrator gets a working navigator and the row editor, and the server refuses changes
 * from anyone else.
 */
export function CatalogueList() {
  const { info } = useWorkspace();
  const { rows, loading } = catalogueList.state.use();
  const selected = selectedItemKey.use();
  const grid = useRef<DataGridHandle<Item>>(null);
  const [edit, setEdit] = useState<{ key: string | null; rowver?: number; values: ItemValues } | null>(null);
  const editable = info.canEditCatalogue;

  const current = rows.find((row) => rowKey(row) === selected);
  // The server has no read-again for an item: editing starts from the row as loaded.
  const startEdit = (row: Item) => {
    if (editable && !edit) setEdit({ key: rowKey(row), rowver: row.rowver, values: valuesOf(row) });
  };

  const editing: GridEditing<Item> | null = edit && {
    key: edit.key,
    values: edit.values,
    fields: editedFields,
    onConfirm: async (values) => {
      const { row } = await api.catalogue.save(edit.key, edit.rowver, valuesOf(values));
      setEdit(null);
      await loadCatalogue(row ? rowKey(row) : undefined);
    },
    onCancel: () => setEdit(null),
  };

  const browsing = !edit;
  return (
    <div className="catalogue-list">
      <Navigator
        name="UniDBNavigator1"
        disabled={!editable}
        editing={!browsing}
        confirmDelete
        onFirst={() => grid.current?.move('first')}
        onPrior={() => grid.current?.move('prior')}
        onNext={() => grid.current?.move('next')}
        onLast={() => grid.current?.move('last')}
        onInsert={() => setEdit({ key: null, values: emptyItem })}
        onEdit={current && (() => startEdit(current))}
        onDelete={
          current &&
          act(async () => {
            if (await api.catalogue.delete(current)) await loadCatalogue();
          })
        }
        onPost={() => grid.current?.confirmEdit()}
        onCancel={() => grid.current?.cancelEdit()}
        onRefresh={act(() => loadCatalogue())}
      />
      <DataGrid<Item>
        ref={grid}
        testId="UniDBGrid2"
        columns={columns}
        rows={rows}
        loading={loading}
        rowKey={rowKey}
        selectedKey={selected}
        onSelect={(row) => selectedItemKey.set(row ? rowKey(row) : null)}
        filtering={localFiltering}
        readOnly={!editable}
        editing={editing}
        onStartEdit={startEdit}
      />
    </div>
  );
}
