/**
 * The one grid of every list: AG Grid with our titles, header boxes, sort rule and row editor.
 *
 * Props
 * - `testId`: on the grid's outer element.
 * - `columns`: the list's columns (GridColumn). Keep the array stable (a module constant or a
 *   memo): whenever it changes, the columns are built again and `initialSort` applies again.
 * - `rows`, `rowKey(row)`: the rows as loaded and each row's unique key (AG Grid's row id).
 * - `loading`: AG Grid's loading overlay, "Loading data...", once the list has loaded for a
 *   moment (busyTextDelay).
 * - `selectedKey`, `onSelect(row | null)`: one selected row, controlled by the screen. A click
 *   on a row and the up/down keys ask for it through onSelect; the grid shows `selectedKey`
 *   and scrolls to it. When a local filter hides the selected row, the first row shown is
 *   asked for (null when none is left).
 * - `initialSort`: sort keys applied whenever the columns are built (keep it stable too).
 * - Sorting is in the browser only: a click on a title makes that column the first key, the
 *   earlier keys follow; a further click on the first key's title reverses it.
 * - `boldLastClickedTitle`: the title clicked last is bold; none is bold before any click.
 * - `filtering`: header boxes (GridColumn.filter). `{mode: 'local'}` narrows the loaded rows;
 *   `{mode: 'server', onChange}` reports the condition so the screen reads the list again:
 *   after a pause in typing, at once on Enter or clear, null once the box is emptied. Either
 *   way one column filters at a time: the box changed last.
 * - `totals(shownRows)`: a pinned bottom row (test id `totals`), its cells by column id; the
 *   function gets the rows that pass the filter, in the list's order. Without any the row stays
 *   empty.
 * - `readOnly`: no editor opens and `onStartEdit` is not called.
 * - `emptyText`: shown over an empty list once it has loaded (test id `gridEmpty`).
 * - `editing`: the full-row editor over row `key` (null: a new row shown first). `fields` are
 *   the editable columns (each needs an `editor`), `values` fill them when the editor opens.
 *   Enter or the bar's "Update" calls `onConfirm(values)`; when it rejects, the editor stays
 *   with what was typed (the screen has told the user why). Escape, "Cancel" or the focus
 *   leaving the grid call `onCancel`; the screen then drops `editing`. Pass `editing` only
 *   for an edit made in the list itself: the editor takes the focus when it opens.
 * - `onStartEdit(row)`: a double click or Enter on a cell of an editable column, browsing.
 * - A column's `editsField` names the row field its editor writes when that is not the column's
 *   own (a lookup column shows a name, its picker writes the code); `values` and `onConfirm`
 *   carry that field. `sortable: false` keeps a title click from sorting.
 *
 * Handle (ref): `displayedRows()` after filter and sort (for exports); `move(where)` selects
 * the first, prior, next or last row as shown and scrolls to it; `confirmEdit()` and
 * `cancelEdit()` do what the editor bar's Update and Cancel do (a navigator's post and cancel).
 */
import {
  themeQuartz,
  type CellDoubleClickedEvent,
  type CellFocusedEvent,
  type CellKeyDownEvent,
  type GetRowIdParams,
  type GridApi,
  type GridReadyEvent,
  type IRowNode,
  type ModelUpdatedEvent,
  type RowClickedEvent,
} from 'ag-grid-community';
import { AgGridReact } from 'ag-grid-react';
import {
  useCallback,
  useEffect,
  useImperativeHandle,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type FocusEvent,
  type KeyboardEvent,
  type ReactNode,
  type Ref,
} from 'react';
import { columnDefs, rowNumberColumn, type GridColumn } from './columns';
import { createGridStore } from './gridStore';
import { cellPasses, filterOf, moveTarget, sortAfterClick, type FieldFilter, type Move, type SortKey } from './logic';
import { RowEditorBar } from './RowEditor';
import type { GridRuntime } from './runtime';
import './gridModules';
import './grid.css';

export type GridFiltering = { mode: 'local' } | { mode: 'server'; onChange: (filter: FieldFilter | null) => void };

export interface GridEditing<Row> {
  key: string | null;
  values: Partial<Row>;
  fields: readonly string[];
  onConfirm: (values: Partial<Row>) => Promise<void>;
  onCancel: () => void;
}

export interface DataGridHandle<Row> {
  displayedRows: () => Row[];
  move: (where: Move) => void;
  /** What the editor bar's Update and Cancel do, for a navigator's post and cancel. */
  confirmEdit: () => void;
  cancelEdit: () => void;
}

export interface DataGridProps<Row> {
  testId: string;
  columns: readonly GridColumn<Row>[];
  rows: readonly Row[];
  loading?: boolean;
  rowKey: (row: Row) => string;
  selectedKey?: string | null;
  onSelect?: (row: Row | null) => void;
  initialSort?: readonly SortKey[];
  boldLastClickedTitle?: boolean;
  filtering?: GridFiltering;
  totals?: (shownRows: Row[]) => Partial<Record<string, ReactNode>>;
  readOnly?: boolean;
  editing?: GridEditing<Row> | null;
  onStartEdit?: (row: Row) => void;
  emptyText?: string;
  className?: string;
  ref?: Ref<DataGridHandle<Row>>;
}

/** The pause in typing after which a server filter is reported. */
const filterPause = 400;
/** A list that answers sooner shows no busy text: it would flash, and cost a drawing each way. */
const busyTextDelay = 150;

// Quartz, tuned to desktop-sized rows; the font is the page's own (Thai-capable).
const gridTheme = themeQuartz.withParams({
  fontFamily: 'inherit',
  fontSize: 13,
  headerFontSize: 13,
  headerFontWeight: 'normal',
  rowHeight: 26,
  headerHeight: 28,
  spacing: 4,
  cellHorizontalPadding: 6,
  wrapperBorderRadius: 0,
  borderRadius: 2,
  headerBackgroundColor: '#eef2f8',
  selectedRowBackgroundColor: '#cfe0f7',
  oddRowBackgroundColor: '#fafbfd',
});

/** Rows drawn beyond those in view, each way: AG Grid's ten drew a quarter more rows than a full list shows. */
const rowBuffer = 2;

const newRowId = 'new';
const totalsRowId = 'totals';

// AG Grid's options that never change. Every option given anew on a render counts as changed:
// a new filter callback filters the rows again, which draws every cell and renders us again.
const rowSelection = { mode: 'singleRow', checkboxes: false, enableClickSelection: false } as const;
const overlayParams = { loading: { overlayText: 'Loading data...' } };
const hiddenOverlays: ('noRows' | 'noMatchingRows')[] = ['noRows', 'noMatchingRows'];

const nodesShown = <Row,>(api: GridApi<Row>) => {
  const nodes: IRowNode<Row>[] = [];
  api.forEachNodeAfterFilterAndSort((node) => {
    if (node.data) nodes.push(node);
  });
  return nodes;
};

/** Numbers typed into a number editor go to the screen as numbers. */
function editedValues<Row>(columns: readonly GridColumn<Row>[], editing: GridEditing<Row>, draft: Record<string, unknown>): Partial<Row> {
  const values: Record<string, unknown> = { ...editing.values };
  for (const field of editing.fields) {
    const column = columns.find((each) => each.field === field);
    const written = column?.editsField ?? field;
    const value = draft[written];
    values[written] = column?.editor === 'number' && typeof value === 'string' ? (value.trim() === '' ? null : Number(value)) : value;
  }
  return values as Partial<Row>;
}

export function DataGrid<Row>(props: DataGridProps<Row>) {
  const { testId, columns, rows, loading, selectedKey, totals, editing, emptyText, className, ref } = props;
  const [store] = useState(createGridStore);
  const [host, setHost] = useState<HTMLDivElement | null>(null);
  const [api, setApi] = useState<GridApi<Row> | null>(null);
  const [layoutVersion, setLayoutVersion] = useState(0);
  const [busyTextDue, setBusyTextDue] = useState(false);
  useEffect(() => {
    const timer = setTimeout(() => setBusyTextDue(Boolean(loading)), loading ? busyTextDelay : 0);
    return () => clearTimeout(timer);
  }, [loading]);
  // The condition of a local filter, for the totals; AG Grid filters through the ref below.
  const [localFilter, setLocalFilter] = useState<FieldFilter | null>(null);

  // The latest props, for AG Grid's callbacks and our components, which outlive a render.
  const live = useRef(props);
  useLayoutEffect(() => {
    live.current = props;
  });
  const filter = useRef<FieldFilter | null>(null);
  const reported = useRef<FieldFilter | null>(null);
  const pauseTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const confirming = useRef(false);

  // The initial sort goes into the definitions: AG Grid sorts once as it takes them.
  const { initialSort } = props;
  const defs = useMemo(() => columnDefs(columns, initialSort ?? []), [columns, initialSort]);

  // AG Grid takes its context once: the runtime below reaches the grid through refs.
  const gridApi = useRef<GridApi<Row> | null>(null);
  const hostElement = useRef<HTMLDivElement | null>(null);
  const applySort = useCallback((sort: readonly SortKey[]) => {
    gridApi.current?.applyColumnState({
      state: sort.map((key, i) => ({ colId: key.field, sort: key.dir, sortIndex: i })),
      defaultState: { sort: null, sortIndex: null },
    });
  }, []);

  // The columns are built again: the initial sort, and no bold title until the next click.
  const sortedDefs = useRef(defs);
  useEffect(() => {
    const sort = [...(live.current.initialSort ?? [])];
    store.update({ sort, bold: null });
    // The grid was made with these definitions, and their sort with them.
    if (sortedDefs.current !== defs) applySort(sort);
    sortedDefs.current = defs;
  }, [defs, applySort, store]);

  const selectShown = useCallback((node: IRowNode<Row> | undefined | null) => {
    const { onSelect, selectedKey: current } = live.current;
    if (node?.data && node.id !== current) onSelect?.(node.data);
  }, []);

  const runtime = useMemo((): GridRuntime => {
    const columnOf = (field: string) => live.current.columns.find((column) => column.field === field) as GridColumn<unknown> | undefined;

    const applyLocalFilter = () => {
      const api = gridApi.current;
      if (!api) return;
      api.onFilterChanged();
      const { selectedKey: current, onSelect } = live.current;
      const nodes = nodesShown(api);
      if (current !== undefined && current !== null && !nodes.some((node) => node.id === current)) onSelect?.(nodes[0]?.data ?? null);
    };

    const report = (next: FieldFilter | null) => {
      const filtering = live.current.filtering;
      if (filtering?.mode !== 'server') return;
      if (next?.field === reported.current?.field && next?.value === reported.current?.value) return;
      reported.current = next;
      filtering.onChange(next);
    };

    return {
      store,
      column: columnOf,
      edits: (field) => live.current.editing?.fields.includes(field) ?? false,
      isEditingNode(node) {
        const key = store.get().editingKey;
        if (key === undefined) return false;
        return key === null ? node.rowPinned === 'top' : !node.rowPinned && node.id === key;
      },
      clickTitle(field) {
        if (field === rowNumberColumn || columnOf(field)?.sortable === false) return;
        const sort = sortAfterClick(store.get().sort, field);
        store.update({ sort, bold: live.current.boldLastClickedTitle ? field : null });
        applySort(sort);
      },
      typeFilter(field, value, now) {
        store.update({ filterTexts: { ...store.get().filterTexts, [field]: value } });
        filter.current = filterOf(field, value);
        const filtering = live.current.filtering;
        if (filtering?.mode === 'local') {
          setLocalFilter(filter.current);
          applyLocalFilter();
        } else if (filtering?.mode === 'server') {
          clearTimeout(pauseTimer.current);
          const next = filter.current;
          if (now || next === null) report(next);
          else pauseTimer.current = setTimeout(() => report(next), filterPause);
        }
      },
      typeDraft(field, value) {
        store.update({ draft: { ...store.get().draft, [field]: value } });
      },
      confirmEdit() {
        const current = live.current.editing;
        if (!current || confirming.current) return;
        confirming.current = true;
        current
          .onConfirm(editedValues(live.current.columns, current, store.get().draft))
          // A refusal has been shown by the screen; the editor stays with what was typed.
          .catch(() => undefined)
          .finally(() => (confirming.current = false));
      },
      cancelEdit() {
        if (!confirming.current) live.current.editing?.onCancel();
      },
      popupContainer: () => hostElement.current ?? document.body,
    };
  }, [applySort, store]);

  useEffect(() => () => clearTimeout(pauseTimer.current), []);

  // The editor opens with the given values whenever it opens on another row.
  const editingKey = editing ? editing.key : undefined;
  useEffect(() => {
    store.update({ editingKey, draft: editingKey === undefined ? {} : { ...live.current.editing?.values } });
    if (editingKey === undefined || !api || !host) return;
    const node = editingKey === null ? null : api.getRowNode(editingKey);
    if (node) api.ensureNodeVisible(node);
    const frame = requestAnimationFrame(() => {
      host.querySelector<HTMLElement>('.grid-editor input')?.focus();
      setLayoutVersion((version) => version + 1);
    });
    return () => cancelAnimationFrame(frame);
  }, [editingKey, api, host, store]);

  // The grid shows the screen's selection and keeps it in view. A row among those drawn needs no
  // scrolling; any other is scrolled to in the next frame, once the page is built: asking AG Grid
  // now would have the browser lay out, mid-build, a page that the rest of the build changes.
  useEffect(() => {
    if (!api) return;
    const node = selectedKey === undefined || selectedKey === null ? undefined : api.getRowNode(selectedKey);
    if (!node) {
      api.deselectAll();
      return;
    }
    node.setSelected(true, true);
    const index = node.rowIndex;
    if (index !== null && index >= api.getFirstDisplayedRowIndex() && index <= api.getLastDisplayedRowIndex()) return;
    const frame = requestAnimationFrame(() => {
      if (!api.isDestroyed()) api.ensureNodeVisible(node);
    });
    return () => cancelAnimationFrame(frame);
  }, [api, selectedKey, rows]);

  useImperativeHandle(
    ref,
    () => ({
      displayedRows: () => (api ? nodesShown(api).map((node) => node.data as Row) : []),
      move(where) {
        if (!api) return;
        const nodes = nodesShown(api);
        const target = moveTarget(
          nodes.findIndex((node) => node.id === live.current.selectedKey),
          nodes.length,
          where,
        );
        if (target < 0) return;
        api.ensureNodeVisible(nodes[target]);
        selectShown(nodes[target]);
      },
      confirmEdit: runtime.confirmEdit,
      cancelEdit: runtime.cancelEdit,
    }),
    [api, selectShown, runtime],
  );

  // The editor's bar follows its row while one is open; browsing, the grid lays itself out alone.
  const editorMoved = useCallback(() => {
    if (store.get().editingKey !== undefined) setLayoutVersion((version) => version + 1);
  }, [store]);

  const onModelUpdated = useCallback(
    ({ api: grid }: ModelUpdatedEvent<Row>) => {
      // Row numbers follow the order shown: the cells whose number changed are drawn again.
      grid.refreshCells({ columns: [rowNumberColumn] });
      editorMoved();
    },
    [editorMoved],
  );

  const onCellFocused = useCallback(
    (event: CellFocusedEvent<Row>) => {
      if (event.rowPinned || event.rowIndex === null || store.get().editingKey !== undefined) return;
      selectShown(event.api.getDisplayedRowAtIndex(event.rowIndex));
    },
    [selectShown, store],
  );

  const startEdit = useCallback(
    (field: string, row: Row | undefined, pinned: unknown) => {
      const { readOnly, onStartEdit, columns: current } = live.current;
      if (readOnly || !onStartEdit || !row || pinned || store.get().editingKey !== undefined) return;
      if (current.some((column) => column.field === field && column.editor)) onStartEdit(row);
    },
    [store],
  );

  // AG Grid reports keys after the fact: an Enter that confirmed the editor must not open it again.
  const onCellKeyDown = useCallback(
    (event: CellKeyDownEvent<Row>) => {
      const key = event.event as globalThis.KeyboardEvent | null;
      if (key?.key !== 'Enter' || key.defaultPrevented || (key.target as HTMLElement | null)?.closest('.grid-editor')) return;
      startEdit(event.column.getColId(), event.data, event.rowPinned);
    },
    [startEdit],
  );

  const getRowId = useCallback(
    (params: GetRowIdParams<Row>) =>
      params.rowPinned === 'top' ? newRowId : params.rowPinned === 'bottom' ? totalsRowId : live.current.rowKey(params.data),
    [],
  );
  const isExternalFilterPresent = useCallback(() => live.current.filtering?.mode === 'local' && filter.current !== null, []);
  const doesExternalFilterPass = useCallback((node: IRowNode<Row>) => {
    const current = filter.current;
    if (!current) return true;
    const kind = live.current.columns.find((column) => column.field === current.field)?.kind ?? 'text';
    return cellPasses(kind, (node.data as Record<string, unknown> | undefined)?.[current.field], current.value);
  }, []);
  const onGridReady = useCallback((event: GridReadyEvent<Row>) => {
    gridApi.current = event.api;
    setApi(event.api);
  }, []);
  const onRowClicked = useCallback(
    (event: RowClickedEvent<Row>) => {
      if (!event.rowPinned && store.get().editingKey === undefined) selectShown(event.node);
    },
    [selectShown, store],
  );
  const onCellDoubleClicked = useCallback(
    (event: CellDoubleClickedEvent<Row>) => startEdit(event.column.getColId(), event.data, event.rowPinned),
    [startEdit],
  );

  // Enter and Escape in the editor's controls; an open choice list keeps its own keys.
  const onKeyDown = (event: KeyboardEvent) => {
    if (store.get().editingKey === undefined || (event.key !== 'Enter' && event.key !== 'Escape')) return;
    const target = event.target as HTMLElement;
    if (!target.closest('.grid-editor, .grid-row-editor-bar') || target.getAttribute('aria-expanded') === 'true') return;
    event.preventDefault();
    if (event.key === 'Enter') runtime.confirmEdit();
    else runtime.cancelEdit();
  };

  // The focus leaving the grid ends an edit that was not confirmed. A box taking the focus (a
  // refused save tells why) is no leaving: the editor stays with what was typed.
  const onBlur = (event: FocusEvent) => {
    if (!host || store.get().editingKey === undefined || confirming.current) return;
    if (event.relatedTarget instanceof Node && host.contains(event.relatedTarget)) return;
    setTimeout(() => {
      const focused = document.activeElement;
      if (store.get().editingKey === undefined || confirming.current || host.contains(focused)) return;
      if (focused?.closest('[role="dialog"], .ant-modal-wrap')) return;
      runtime.cancelEdit();
    });
  };

  // A new row stays the same row while its values do, however often the screen builds `editing`.
  const newRowValues = editing && editing.key === null ? editing.values : undefined;
  const pinnedTop = useMemo(() => (newRowValues ? [newRowValues as Row] : undefined), [newRowValues]);
  // The rows the local filter passes, worked out with the rows themselves, so that the totals go
  // to AG Grid in the same update as the rows they sum (their order does not matter to a sum).
  const shown = useMemo(() => {
    if (!localFilter) return rows;
    const kind = columns.find((column) => column.field === localFilter.field)?.kind ?? 'text';
    return rows.filter((row) => cellPasses(kind, (row as Record<string, unknown>)[localFilter.field], localFilter.value));
  }, [rows, columns, localFilter]);
  const pinnedBottom = useMemo(
    () => (totals ? [(shown.length > 0 ? totals(shown as Row[]) : {}) as Row] : undefined),
    [totals, shown],
  );

  // The totals row carries its test id on AG Grid's pinned bottom area.
  useEffect(() => {
    host?.querySelector('.ag-grid-pinned-bottom-rows')?.setAttribute('data-testid', totalsRowId);
  }, [host, api, pinnedBottom]);

  return (
    <div
      ref={(element) => {
        hostElement.current = element;
        setHost(element);
      }}
      data-testid={testId}
      className={className ? `data-grid ${className}` : 'data-grid'}
      onKeyDown={onKeyDown}
      onBlur={onBlur}
    >
      <AgGridReact<Row>
        theme={gridTheme}
        context={runtime}
        rowData={rows as Row[]}
        columnDefs={defs}
        getRowId={getRowId}
        suppressFieldDotNotation
        // Lists are narrow (a dozen columns at most): every column stays drawn, so titles and cells
        // can always be found, scrolled out of sight or not.
        suppressColumnVirtualisation
        rowSelection={rowSelection}
        loading={Boolean(loading) && busyTextDue}
        overlayComponentParams={overlayParams}
        suppressOverlays={hiddenOverlays}
        floatingFiltersHeight={30}
        pinnedTopRowData={pinnedTop}
        pinnedBottomRowData={pinnedBottom}
        isExternalFilterPresent={isExternalFilterPresent}
        doesExternalFilterPass={doesExternalFilterPass}
        animateRows={false}
        rowBuffer={rowBuffer}
        onGridReady={onGridReady}
        onModelUpdated={onModelUpdated}
        onBodyScroll={editorMoved}
        onRowClicked={onRowClicked}
        onCellFocused={onCellFocused}
        onCellDoubleClicked={onCellDoubleClicked}
        onCellKeyDown={onCellKeyDown}
      />
      {host && <RowEditorBar runtime={runtime} host={host} layoutVersion={layoutVersion} />}
      {emptyText !== undefined && !loading && rows.length === 0 && (
        <div data-testid="gridEmpty" className="grid-empty">
          {emptyText}
        </div>
      )}
    </div>
  );
}
