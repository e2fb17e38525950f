import type { MonthKey } from '../api';
import { resetDataDialog } from '../bulk/dialogState';
import { resetExportLists } from '../documents/exportLists';
import { resetShownDocuments } from '../documents/shownDocuments';
import { resetCatalogueSelection, selectedItemKey, selectListedItem } from '../ledger/catalogueStore';
import { deductionLedger, incomeLedger, itemLedger, resetLedgers, searchLedgers } from '../ledger/ledgerLists';
import { readTogether } from '../ledger/paymentList';
import {
  catalogueList,
  deductionItemList,
  employeeChoiceList,
  incomeItemList,
  loadSessionLookups,
  positionList,
  readEmployeeNamesAgain,
  resetLists,
  statusList,
} from '../workspace/lists';
import { loadPersonnel, personnelState, resetPersonnel, selectedEmployee } from '../workspace/personnel/personnelStore';

/**
 * The page's stores outlive the main window; a new session must find nothing of the one before
 * (its personnel filter, an open record, the selections, lists and documents).
 */
export function forgetEarlierSession() {
  resetPersonnel();
  resetCatalogueSelection();
  resetLists();
  resetLedgers();
  resetExportLists();
  resetShownDocuments();
  resetDataDialog();
}

async function loadCatalogue() {
  await catalogueList.load();
  selectListedItem(catalogueList.state.get().rows);
}

const selectedCode = () => selectedEmployee(personnelState.get())?.code ?? null;

/** Waits for every piece of work, then fails with the first that failed. */
async function allOf(work: Promise<unknown>[]) {
  const done = await Promise.allSettled(work);
  const failed = done.find((each) => each.status === 'rejected');
  if (failed) throw failed.reason;
}

/**
 * What Search reads again: the personnel list and the catalogue, and then the month-bound ledger
 * lists of the given month for the employee and the item selected once those are in. The calls
 * go out side by side (the server answers a session's calls one at a time); a failing one shows
 * its box, and what was read stays.
 */
export async function searchLists(month: MonthKey) {
  await allOf([loadPersonnel(), loadCatalogue(), readEmployeeNamesAgain()]);
  await searchLedgers(month, selectedCode(), selectedItemKey.get());
}

const ledgerOf = (list: typeof incomeLedger) => [list.state.get().owner, list.state.get().month] as const;

/**
 * After the lists' data changed behind them (the data-management dialog): each list read again
 * with what it last read. The ledger lists keep their employee, item and month.
 */
export async function readListsAgain() {
  await allOf([loadPersonnel(), loadCatalogue(), readEmployeeNamesAgain(), readTogether([incomeLedger.read(...ledgerOf(incomeLedger)), deductionLedger.read(...ledgerOf(deductionLedger))]), itemLedger.reload()]);
}

/**
 * The window's start: its lists, then the ledger lists of `month` as a Search reads them. The
 * calls go out together; each ledger list is asked for as soon as the list it follows is in. The
 * personnel list and the catalogue, just read, are not read a second time for the Search.
 */
export async function startWindow(month: MonthKey) {
  const people = loadPersonnel().then(() => readTogether([incomeLedger.read(selectedCode(), month), deductionLedger.read(selectedCode(), month)]));
  const items = loadCatalogue().then(() => itemLedger.load(selectedItemKey.get(), month));
  await allOf([
    people,
    items,
    positionList.load(),
    statusList.load(),
    incomeItemList.load(),
    deductionItemList.load(),
    loadSessionLookups(),
    employeeChoiceList.load(),
  ]);
}
