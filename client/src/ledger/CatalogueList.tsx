import { useRef } from 'react';
import { act, type Item } from '../api';
import { DataGrid, Navigator, type DataGridHandle, type GridColumn } from '../ui/grid';
import { catalogueList } from '../workspace/lists';
import { useWorkspace } from '../workspace/WorkspaceContext';
import { selectedItemKey } from './catalogueStore';

const columns: GridColumn<Item>[] = [
  { field: 'lcode', title: 'รหัส', width: 52, filter: 'box' },
  { field: 'lcase', title: 'กลุ่ม', width: 48, kind: 'number', filter: 'box' },
  { field: 'lname', title: 'รายการ', width: 177, filter: 'box' },
  { field: 'lsname', title: 'คำย่อ', width: 97, filter: 'box' },
  { field: 'cstat', title: 'สถานะ', width: 52, kind: 'flag', filter: 'flag' },
];

const rowKey = (row: Item) => row.lcode ?? '';
const localFiltering = { mode: 'local' } as const;

/**
 * The item catalogue (UniDBGrid2). Everyone browses, sorts and filters it; only the catalogue
 * administrator gets a working navigator, and the server refuses changes from anyone else.
 */
export function CatalogueList() {
  const { info } = useWorkspace();
  const { rows, loading } = catalogueList.state.use();
  const selected = selectedItemKey.use();
  const grid = useRef<DataGridHandle<Item>>(null);
  const editable = info.canEditCatalogue;
  return (
    <div className="catalogue-list">
      <Navigator
        name="UniDBNavigator1"
        disabled={!editable}
        onFirst={() => grid.current?.move('first')}
        onPrior={() => grid.current?.move('prior')}
        onNext={() => grid.current?.move('next')}
        onLast={() => grid.current?.move('last')}
        onRefresh={act(() => catalogueList.load())}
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
      />
    </div>
  );
}
