import { useEffect } from 'react';
import { act, type MonthKey } from '../api';
import { createStore, type Store } from '../ui/store';

/** A month-bound list of payment rows: one employee's or one item's, in the month last searched. */
export interface PaymentListState<Row> {
  rows: Row[];
  loading: boolean;
  /** Whose rows: an employee's code or an item's code; null when none is chosen (no rows). */
  owner: string | null;
  /** The month of the last Search; null before the first. */
  month: MonthKey | null;
}

export interface PaymentList<Row> {
  state: Store<PaymentListState<Row>>;
  load: (owner: string | null, month: MonthKey | null) => Promise<void>;
  /** The same owner and month read again (Refresh). */
  reload: () => Promise<void>;
  /**
   * The same owner and month read again after a save or a delete; a saved row that the read
   * does not hold (saved into another month) stays in view until the list is read again by
   * Search, Refresh or another owner.
   */
  reloadAfter: (change: { saved: Row } | { removed: number }) => Promise<void>;
  /** A new owner, in the month last searched; nothing is read before the first Search. */
  follow: (owner: string | null) => Promise<void>;
  /** A row read again replaces its old self. */
  replace: (row: Row) => void;
  /** Empty, with no owner or month, as before the first Search; a read under way is dropped. */
  reset: () => void;
}

export function createPaymentList<Row extends { id: number }>(
  read: (owner: string, month: MonthKey) => Promise<{ rows: Row[] }>,
): PaymentList<Row> {
  const state = createStore<PaymentListState<Row>>({ rows: [], loading: false, owner: null, month: null });
  // Only the answer of the latest read is shown: an employee picked while a Search reads wins.
  let latest = 0;
  // Saved rows of another month, shown after the rows read.
  let kept: Row[] = [];

  const load = async (owner: string | null, month: MonthKey | null, keeping = false) => {
    if (!keeping) kept = [];
    const ticket = ++latest;
    const before = state.get();
    const rows = owner === before.owner && month === before.month ? before.rows : [];
    if (owner === null || month === null) {
      state.set({ rows: [], loading: false, owner, month });
      return;
    }
    state.set({ rows, loading: true, owner, month });
    try {
      const answer = await read(owner, month);
      if (ticket === latest) {
        kept = kept.filter((row) => !answer.rows.some((each) => each.id === row.id));
        state.set({ ...state.get(), rows: [...answer.rows, ...kept] });
      }
    } finally {
      if (ticket === latest) state.set({ ...state.get(), loading: false });
    }
  };

  return {
    state,
    load,
    reload: () => load(state.get().owner, state.get().month),
    reloadAfter(change) {
      const changed = 'saved' in change ? change.saved.id : change.removed;
      kept = kept.filter((row) => row.id !== changed);
      if ('saved' in change) kept.push(change.saved);
      return load(state.get().owner, state.get().month, true);
    },
    follow(owner) {
      const { owner: current, month } = state.get();
      return owner === current || month === null ? Promise.resolve() : load(owner, month);
    },
    replace(row) {
      const current = state.get();
      state.set({ ...current, rows: current.rows.map((each) => (each.id === row.id ? row : each)) });
    },
    reset() {
      latest++;
      kept = [];
      state.reset();
    },
  };
}

/** Keeps the list on the chosen owner while the screen is shown. */
export function useFollow<Row>(list: PaymentList<Row>, owner: string | null) {
  useEffect(() => {
    act(() => list.follow(owner))();
  }, [list, owner]);
}
