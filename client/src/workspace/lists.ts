import { api, type Choice, type Item, type Position, type SessionLookups, type Status } from '../api';
import { createStore } from '../ui/store';

/** A list that the window reads from the server and its screens show. */
export interface ListState<Row> {
  rows: Row[];
  loading: boolean;
}

function createList<Row>(read: () => Promise<{ rows: Row[] }>) {
  const state = createStore<ListState<Row>>({ rows: [], loading: false });
  return {
    state,
    async load() {
      state.set({ ...state.get(), loading: true });
      try {
        state.set({ rows: (await read()).rows, loading: false });
      } finally {
        if (state.get().loading) state.set({ ...state.get(), loading: false });
      }
    },
  };
}

// The window's lists besides the personnel register. Only the catalogue is read again by
// Search; the others keep what the window's start read, for the whole session.
export const catalogueList = createList<Item>(api.catalogue.list);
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
