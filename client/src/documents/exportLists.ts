import { api, type MonthKey, type MonthlyPivotRow, type YearlyTotal } from '../api';
import { createStore } from '../ui/store';

/** A list read on demand: nothing before the first read, then what that read asked for. */
export interface ExportListState<Row, Query> {
  rows: Row[];
  loading: boolean;
  /** What the shown rows were read for; null before the first read. */
  query: Query | null;
}

function createExportList<Row, Query>(read: (query: Query) => Promise<{ rows: Row[] }>) {
  const state = createStore<ExportListState<Row, Query>>({ rows: [], loading: false, query: null });
  // Only the latest read is shown: a quick move through the catalogue ends on its last item.
  let latest = 0;
  return {
    state,
    async load(query: Query) {
      const ticket = ++latest;
      state.set({ ...state.get(), loading: true, query });
      try {
        const { rows } = await read(query);
        if (ticket === latest) state.set({ ...state.get(), rows });
      } finally {
        if (ticket === latest) state.set({ ...state.get(), loading: false });
      }
    },
    /** Nothing read, as at the start; a read under way is dropped. */
    reset() {
      latest++;
      state.reset();
    },
  };
}

export interface YearlyQuery {
  /** The year as the picker shows it, '' when it is empty. */
  year: string;
  lcode: string;
}

export const monthlyPivot = createExportList<MonthlyPivotRow, MonthKey>((month) => api.documentExports.monthly(month));
export const yearlyTotals = createExportList<YearlyTotal, YearlyQuery>(({ year, lcode }) => api.documentExports.yearly(year, lcode));

export function resetExportLists() {
  monthlyPivot.reset();
  yearlyTotals.reset();
}
