import type { MonthKey } from '../api';
import { resetDataDialog } from '../bulk/dialogState';
import { resetExportLists } from '../documents/exportLists';
import { resetShownDocuments } from '../documents/shownDocuments';
import { resetCatalogueSelection, selectedItemKey, selectListedItem } from '../ledger/catalogueStore';
import { deductionLedger, incomeLedger, itemLedger, resetLedgers, searchLedgers } from '../ledger/ledgerLists';
import {
  catalogueList,
  deductionItemList,
  employeeChoiceList,
  incomeItemList,
  loadSessionLookups,
  positionList,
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

/**
 * What Search reads again, in order: the month-bound ledger lists read the given month, for the
 * employee and the item selected once the lists before them are in. A failing step shows its
 * box and stops the steps after it; what was read before stays.
 */
export async function searchLists(month: MonthKey) {
  await loadPersonnel();
  await loadCatalogue();
  await searchLedgers(month, selectedEmployee(personnelState.get())?.code ?? null, selectedItemKey.get());
}

/**
 * After the lists' data changed behind them (the data-management dialog): each list read again,
 * in order, with what it last read. The ledger lists keep their employee, item and month.
 */
export async function readListsAgain() {
  await loadPersonnel();
  await loadCatalogue();
  await incomeLedger.reload();
  await deductionLedger.reload();
  await itemLedger.reload();
}

/** The window's data at its start, in order; the lists read here alone are read once. */
export async function readStartLists() {
  await loadPersonnel();
  await loadCatalogue();
  await positionList.load();
  await statusList.load();
  await incomeItemList.load();
  await deductionItemList.load();
  await loadSessionLookups();
  await employeeChoiceList.load();
}
