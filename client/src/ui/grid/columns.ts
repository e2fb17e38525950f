import type { ColDef, ValueFormatterParams } from 'ag-grid-community';
import type { CSSProperties } from 'react';
import { FlagCell, GridCell } from './GridCell';
import { GridHeader } from './GridHeader';
import { HeaderFilter } from './HeaderFilter';
import { cellText, compareCells, formatAmount, type ColumnKind, type SortKey } from './logic';
import { runtimeOf } from './runtime';

/** A choice list editor (a lookup picker): it writes the chosen entry's value. */
export interface ChoiceEditor {
  choices: { value: string; label: string }[];
  /** What the box and its list show of each entry; typed text finds the entries whose shown text contains it. */
  shows: 'label' | 'value';
  /** A clear button that empties the field. */
  clearable?: boolean;
  /** The control's test id (the picker's own name) instead of `editor-<field>`. */
  testId?: string;
}

export type GridEditor = 'text' | 'number' | 'amount' | 'flag' | ChoiceEditor;

/**
 * The header box of a column: a text box, one with a clear button, a yes/no/all choice for a
 * flag, or a read-only box that shows `fixedFilterText`.
 */
export type GridFilterBox = 'box' | 'clearableBox' | 'flag' | 'fixed' | false;

/** One column of a list, as screens describe it. */
export interface GridColumn<Row> {
  /** The row's field; also the column's id in AG Grid (header boxes, totals, test ids). */
  field: Extract<keyof Row, string>;
  /** Shown exactly as given, leading blanks included. */
  title: string;
  width?: number;
  /** How cells show and sort; text by default. */
  kind?: ColumnKind;
  filter?: GridFilterBox;
  fixedFilterText?: string;
  /** The editor of the field when it is among the editing fields. */
  editor?: GridEditor;
  /**
   * The row field the editor writes when it is not the column's own: a lookup column shows a
   * name and its picker writes the code.
   */
  editsField?: string;
  /** False: a click on the title leaves the order alone. */
  sortable?: boolean;
  titleStyle?: CSSProperties;
  cellStyle?: CSSProperties;
  /** Overrides the kind's display of a value. */
  format?: (value: unknown, row: Row) => string;
  /** Kept in view at the left while the other columns scroll (a list's code and name). */
  pinned?: boolean;
  /** Takes this share of the width left over by the fixed columns, never below `width`. */
  flex?: number;
}

/** The row number's column id; no field of a row may have this name. */
export const rowNumberColumn = '#';

function display<Row>(column: GridColumn<Row>, params: ValueFormatterParams): string {
  if (column.format) return column.format(params.value, params.data as Row);
  if (params.value === null || params.value === undefined) return '';
  return column.kind === 'amount' ? formatAmount(params.value) : cellText(params.value);
}

const rowNumberDef: ColDef = {
  colId: rowNumberColumn,
  headerName: '',
  width: 44,
  resizable: true,
  sortable: false,
  suppressMovable: true,
  suppressHeaderMenuButton: true,
  suppressHeaderContextMenu: true,
  cellClass: 'grid-row-number',
  valueGetter: ({ node }) => (node && !node.rowPinned && node.rowIndex !== null ? node.rowIndex + 1 : ''),
};

// A plain cell is text that AG Grid writes itself; a React cell costs a component per cell drawn,
// which the pinned rows (totals, a new row), the editor's columns and the flags need.
const gridCell = { component: GridCell };
const flagCell = { component: FlagCell };

/** AG Grid's column definitions for our columns, the row number first, sorted as `sort` says. */
export function columnDefs<Row>(columns: readonly GridColumn<Row>[], sort: readonly SortKey[] = []): ColDef[] {
  // The row number stays beside the pinned columns.
  const pinnedAny = columns.some((column) => column.pinned);
  return [
    pinnedAny ? { ...rowNumberDef, pinned: 'left' } : rowNumberDef,
    ...columns.map((column): ColDef => {
      const kind = column.kind ?? 'text';
      const { field } = column;
      const sortIndex = sort.findIndex((key) => key.field === field);
      const ownCell = column.editor ? gridCell : kind === 'flag' && !column.format ? flagCell : undefined;
      return {
        colId: field,
        headerName: column.title,
        width: column.width,
        pinned: column.pinned ? 'left' : undefined,
        flex: column.flex,
        minWidth: column.flex ? column.width : undefined,
        resizable: true,
        // Sorted by our own title clicks (GridHeader) through the column state.
        sortable: column.sortable !== false,
        suppressMovable: true,
        suppressHeaderMenuButton: true,
        suppressHeaderContextMenu: true,
        suppressHeaderFilterButton: true,
        headerComponent: GridHeader,
        headerStyle: column.titleStyle as ColDef['headerStyle'],
        cellStyle: column.cellStyle as ColDef['cellStyle'],
        cellClass: kind === 'amount' || kind === 'number' ? 'grid-cell-number' : kind === 'flag' ? 'grid-cell-flag' : undefined,
        valueGetter: ({ data }) => (data as Record<string, unknown> | undefined)?.[field],
        valueFormatter: (params) => display(column, params),
        comparator: (a, b) => compareCells(kind, a, b),
        sort: sortIndex < 0 ? null : sort[sortIndex].dir,
        sortIndex: sortIndex < 0 ? null : sortIndex,
        cellRendererSelector: ({ node }) => (node.rowPinned ? gridCell : ownCell),
        // The filter itself is ours (DataGrid); AG Grid's text filter only hosts the box.
        filter: column.filter ? 'agTextColumnFilter' : false,
        floatingFilter: Boolean(column.filter),
        floatingFilterComponent: column.filter ? HeaderFilter : undefined,
        suppressFloatingFilterButton: true,
        // The editor's controls get their keys while the row is being edited.
        suppressKeyboardEvent: (params) => runtimeOf(params).isEditingNode(params.node),
      };
    }),
  ];
}
