import { useSyncExternalStore } from 'react';

/** A value that code outside React can set and React hosts can watch. */
export interface Store<T> {
  get(): T;
  set(value: T): void;
  use(): T;
  /** Back to the value it was made with. */
  reset(): void;
}

export function createStore<T>(initial: T): Store<T> {
  let value = initial;
  const listeners = new Set<() => void>();
  const subscribe = (listener: () => void) => {
    listeners.add(listener);
    return () => listeners.delete(listener);
  };
  const set = (next: T) => {
    value = next;
    listeners.forEach((listener) => listener());
  };
  return {
    get: () => value,
    set,
    use: () => useSyncExternalStore(subscribe, () => value),
    reset: () => set(initial),
  };
}
