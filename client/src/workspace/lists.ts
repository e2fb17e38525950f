import { api, type Choice, type Item, type Position, type SessionLookups, type Status } from '../api';
import { createStore, sameRowsKept } from '../ui/store';

/** A list that the window reads from the server and its screens show. */
export interface ListState<Row> {
  rows: Row[];
  loading: boolean;
}

/** `key` names a row: a list read again keeps the rows that did not change (sameRowsKept). */
function createList<Row extends object>(read: () => Promise<{ rows: Row[] }>, key?: (row: Row) => unknown) {
  const state = createStore<ListState<Row>>({ rows: [], loading: false });
  return {
    state,
    async load() {
      state.set({ ...state.get(), loading: true });
      try {
        const { rows } = await read();
        state.set({ rows: key ? sameRowsKept(state.get().rows, rows, key) : rows, loading: false });
      } finally {
        if (state.get().loading) state.set({ ...state.get(), loading: false });
      }
    },
  };
}

// The window's lists besides the personnel register. Only the catalogue is read again by
// Search; the others keep what the window's start read, for the whole session.
export const catalogueList = createList<Item>(api.catalogue.list, (item) => item.lcode);
export const positionList = createList<Position>(api.lookups.positions);
export const statusList = createList<Status>(api.lookups.statuses);
export const incomeItemList = createList<Item>(api.catalogue.incomeItems);
export const deductionItemList = createList<Item>(api.catalogue.deductionItems);
export const employeeChoiceList = createList<Choice>(api.lookups.employeeChoices);

export const sessionLookups = createStore<SessionLookups>({ positions: [], departments: [], groups: [] });

/** A new session reads every list afresh. */
export function resetLists() {
  for (const list of [catalogueList, positionList, statusList, incomeItemList, deductionItemList, employeeChoiceList]) list.state.reset();
  sessionLookups.reset();
}

export async function loadSessionLookups() {
  sessionLookups.set(await api.lookups.session());
}

/**
 * The employee list read again for its names alone: an employee renamed since shows the new name
 * in the per-item list and the history's box, while the list keeps the employees the window's
 * start read (one added since is offered from the next session on).
 */
export async function readEmployeeNamesAgain() {
  const { rows: read } = await api.lookups.employeeChoices();
  const names = new Map(read.map((row) => [row.code, row.name]));
  const { rows } = employeeChoiceList.state.get();
  const renamed = rows.map((row) => (names.has(row.code) && names.get(row.code) !== row.name ? { ...row, name: names.get(row.code) ?? null } : row));
  if (renamed.some((row, i) => row !== rows[i])) employeeChoiceList.state.set({ ...employeeChoiceList.state.get(), rows: renamed });
}
