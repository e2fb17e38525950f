import type { MonthKey } from '../api';
import { createStore, sameRowsKept, type Store } from '../ui/store';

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
  /**
   * As load, in two halves: the list shows that it loads and its call goes out now; the promise
   * gives what shows the answer, so that lists read together are drawn together.
   */
  read: (owner: string | null, month: MonthKey | null) => Promise<() => void>;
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
  /** As follow, in the two halves of read; nothing to read gives nothing to show. */
  readFollowing: (owner: string | null) => Promise<() => void>;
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

  const nothing = () => undefined;
  const readRows = async (owner: string | null, month: MonthKey | null, keeping = false): Promise<() => void> => {
    if (!keeping) kept = [];
    const ticket = ++latest;
    const before = state.get();
    const rows = owner === before.owner && month === before.month ? before.rows : [];
    if (owner === null || month === null) {
      state.set({ rows: [], loading: false, owner, month });
      return nothing;
    }
    state.set({ rows, loading: true, owner, month });
    try {
      const answer = await read(owner, month);
      return () => {
        if (ticket !== latest) return;
        kept = kept.filter((row) => !answer.rows.some((each) => each.id === row.id));
        // Rows as they were keep their objects, so that the grid draws only what changed.
        state.set({ ...state.get(), rows: sameRowsKept(state.get().rows, [...answer.rows, ...kept], rowId), loading: false });
      };
    } catch (error) {
      if (ticket === latest) state.set({ ...state.get(), loading: false });
      throw error;
    }
  };
  const load = async (owner: string | null, month: MonthKey | null, keeping = false) => (await readRows(owner, month, keeping))();
  const following = (owner: string | null) => owner !== state.get().owner && state.get().month !== null;

  return {
    state,
    load,
    read: (owner, month) => readRows(owner, month),
    reload: () => load(state.get().owner, state.get().month),
    reloadAfter(change) {
      const changed = 'saved' in change ? change.saved.id : change.removed;
      kept = kept.filter((row) => row.id !== changed);
      if ('saved' in change) kept.push(change.saved);
      return load(state.get().owner, state.get().month, true);
    },
    follow: (owner) => (following(owner) ? load(owner, state.get().month) : Promise.resolve()),
    readFollowing: (owner) => (following(owner) ? readRows(owner, state.get().month) : Promise.resolve(nothing)),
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

const rowId = (row: { id: number }) => row.id;

/** Reads lists side by side and shows their answers in one go, once all have come; a failed read fails the whole after the others are shown. */
export async function readTogether(reads: Promise<() => void>[]) {
  const answers = await Promise.allSettled(reads);
  for (const answer of answers) if (answer.status === 'fulfilled') answer.value();
  const failed = answers.find((answer) => answer.status === 'rejected');
  if (failed) throw failed.reason;
}
