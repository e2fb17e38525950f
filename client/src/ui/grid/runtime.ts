import type { IRowNode } from 'ag-grid-community';
import type { GridColumn } from './columns';
import type { GridStore } from './gridStore';

/**
 * What DataGrid hands its header, filter, cell and editor components through AG Grid's
 * `context`: one stable object per grid that always acts on the grid's latest props.
 */
export interface GridRuntime {
  store: GridStore;
  column: (field: string) => GridColumn<unknown> | undefined;
  /** Whether the field is one the open editor changes. */
  edits: (field: string) => boolean;
  isEditingNode: (node: IRowNode) => boolean;
  clickTitle: (field: string) => void;
  /** A box changed; `now` reports at once (Enter, clear) instead of after the pause. */
  typeFilter: (field: string, value: string, now: boolean) => void;
  typeDraft: (field: string, value: unknown) => void;
  confirmEdit: () => void;
  cancelEdit: () => void;
  /** Where pop-ups of the grid's controls go, so that they count as inside the grid. */
  popupContainer: () => HTMLElement;
}

export const runtimeOf = (params: { context: unknown }) => params.context as GridRuntime;
