import { useSyncExternalStore } from 'react';
import type { SortKey } from './logic';

/** What the grid's own header, filter and editor components show, shared outside AG Grid's props. */
export interface GridView {
  sort: SortKey[];
  /** The title clicked last, shown bold when the grid asks for it. */
  bold: string | null;
  /** The text each header box holds; only the box changed last filters. */
  filterTexts: Record<string, string>;
  /** The row under the editor: its key, null for a new row, undefined while browsing. */
  editingKey: string | null | undefined;
  /** The values the editor holds, typed or as given when it opened. */
  draft: Record<string, unknown>;
}

export interface GridStore {
  get(): GridView;
  update(change: Partial<GridView>): void;
  /** Re-renders the caller when the selected part changes (compared with Object.is). */
  useSelect<T>(select: (view: GridView) => T): T;
}

export function createGridStore(): GridStore {
  let view: GridView = { sort: [], bold: null, filterTexts: {}, editingKey: undefined, draft: {} };
  const listeners = new Set<() => void>();
  const subscribe = (listener: () => void) => {
    listeners.add(listener);
    return () => listeners.delete(listener);
  };
  return {
    get: () => view,
    update(change) {
      view = { ...view, ...change };
      listeners.forEach((listener) => listener());
    },
    useSelect: (select) => useSyncExternalStore(subscribe, () => select(view)),
  };
}
