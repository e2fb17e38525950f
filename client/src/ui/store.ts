import { useSyncExternalStore } from 'react';

/** A value that code outside React can set and React hosts can watch. */
export interface Store<T> {
  get(): T;
  set(value: T): void;
  use(): T;
  /** Calls `listener` after every set; answers the call that stops it. */
  subscribe(listener: () => void): () => void;
  /** Back to the value it was made with. */
  reset(): void;
}

export function createStore<T>(initial: T): Store<T> {
  let value = initial;
  const listeners = new Set<() => void>();
  const subscribe = (listener: () => void) => {
    listeners.add(listener);
    return () => void listeners.delete(listener);
  };
  const set = (next: T) => {
    value = next;
    listeners.forEach((listener) => listener());
  };
  return {
    get: () => value,
    set,
    use: () => useSyncExternalStore(subscribe, () => value),
    subscribe,
    reset: () => set(initial),
  };
}

const sameFields = (a: object, b: object) => {
  const keys = Object.keys(a);
  return keys.length === Object.keys(b).length && keys.every((key) => Object.is((a as Record<string, unknown>)[key], (b as Record<string, unknown>)[key]));
};

/**
 * A list read again, with every row that has not changed (the same key and the same values) kept
 * as the object it was, and the list itself kept when nothing changed: a grid then draws only
 * what changed, and a screen that follows the list renders only when it did.
 */
export function sameRowsKept<Row extends object>(before: readonly Row[], after: Row[], key: (row: Row) => unknown): Row[] {
  if (before.length === 0) return after;
  const earlier = new Map(before.map((row) => [key(row), row]));
  let changed = before.length !== after.length;
  const rows = after.map((row, i) => {
    const old = earlier.get(key(row));
    if (old && sameFields(old, row)) {
      if (before[i] !== old) changed = true;
      return old;
    }
    changed = true;
    return row;
  });
  return changed ? rows : (before as Row[]);
}
