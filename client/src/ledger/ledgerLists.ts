import { act, api, type ItemPayment, type MonthKey, type PersonPayment } from '../api';
import { personnelState, selectedEmployee } from '../workspace/personnel/personnelStore';
import { selectedItemKey } from './catalogueStore';
import { createPaymentList, readTogether } from './paymentList';

// The payment lists of the ledger tabs. They follow the selected employee or item and the month
// of the last Search.
export const incomeLedger = createPaymentList<PersonPayment>((code, month) => api.ledger.personRows('income', code, month));
export const deductionLedger = createPaymentList<PersonPayment>((code, month) => api.ledger.personRows('deduction', code, month));
export const itemLedger = createPaymentList<ItemPayment>((lcode, month) => api.ledger.itemRows(lcode, month));

const personLedgers = [incomeLedger, deductionLedger];

export function resetLedgers() {
  for (const list of [incomeLedger, deductionLedger, itemLedger]) list.reset();
}

/**
 * Search: the selected employee's income and deductions (drawn together) and the selected item's
 * rows of the month, asked for side by side; the server answers a session's calls one at a time.
 */
export async function searchLedgers(month: MonthKey, employee: string | null, item: string | null) {
  const person = readTogether([incomeLedger.read(employee, month), deductionLedger.read(employee, month)]);
  const items = itemLedger.load(item, month);
  await Promise.allSettled([person, items]);
  await person;
  await items;
}

/**
 * The ledger lists follow the selected employee and the selected item, in the month last
 * searched, from the moment either changes: their calls go out before the page draws the new
 * selection, which is then drawn with the emptied lists in one go. The employee's two halves are
 * drawn together. Answers the call that stops it.
 */
export function followSelections() {
  let employee = selectedEmployee(personnelState.get())?.code ?? null;
  let item = selectedItemKey.get();
  const stopPeople = personnelState.subscribe(() => {
    const code = selectedEmployee(personnelState.get())?.code ?? null;
    if (code === employee) return;
    employee = code;
    act(() => readTogether(personLedgers.map((list) => list.readFollowing(code))))();
  });
  const stopItems = selectedItemKey.subscribe(() => {
    if (selectedItemKey.get() === item) return;
    item = selectedItemKey.get();
    act(() => itemLedger.follow(item))();
  });
  return () => {
    stopPeople();
    stopItems();
  };
}
