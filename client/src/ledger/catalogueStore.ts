import { createStore } from '../ui/store';

/** The item selected in the catalogue: the per-item entry and the yearly export work on it. */
export const selectedItemKey = createStore<string | null>(null);
