import type { Item } from '../api';
import { createStore } from '../ui/store';

/** The item selected in the catalogue: the per-item entry and the yearly export work on it. */
export const selectedItemKey = createStore<string | null>(null);

export const resetCatalogueSelection = () => selectedItemKey.reset();

export const itemKey = (row: Item) => row.lcode ?? '';

/**
 * After the catalogue is read: the selection stays on its item while that is listed (or moves to
 * `wanted` when given and listed), else goes to the first row.
 */
export function selectListedItem(rows: readonly Item[], wanted?: string) {
  const listed = new Set(rows.map(itemKey));
  const current = selectedItemKey.get();
  const key = [wanted, current].find((each) => typeof each === 'string' && listed.has(each)) ?? (rows[0] ? itemKey(rows[0]) : null);
  if (key !== current) selectedItemKey.set(key);
}
