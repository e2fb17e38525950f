import { catalogueList, deductionItemList, employeeChoiceList, incomeItemList, loadSessionLookups, positionList, statusList } from './lists';
import { loadPersonnel } from './personnel/personnelStore';

/**
 * What Search reads again, in order. A failing step shows its box and stops the steps after
 * it; what was read before stays.
 */
export async function searchLists() {
  await loadPersonnel();
  await catalogueList.load();
}

/** The window's data at its start, in order; the lists read here alone are read once. */
export async function readStartLists() {
  await loadPersonnel();
  await catalogueList.load();
  await positionList.load();
  await statusList.load();
  await incomeItemList.load();
  await deductionItemList.load();
  await loadSessionLookups();
  await employeeChoiceList.load();
}
