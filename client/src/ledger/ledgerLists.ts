import { api, type ItemPayment, type MonthKey, type PersonPayment } from '../api';
import { createPaymentList, readTogether } from './paymentList';

// The payment lists of the ledger tabs. They follow the selected employee or item and the month
// of the last Search.
export const incomeLedger = createPaymentList<PersonPayment>((code, month) => api.ledger.personRows('income', code, month));
export const deductionLedger = createPaymentList<PersonPayment>((code, month) => api.ledger.personRows('deduction', code, month));
export const itemLedger = createPaymentList<ItemPayment>((lcode, month) => api.ledger.itemRows(lcode, month));

/** The two halves of the per-person tab, read and drawn together. */
export const personLedgers = [incomeLedger, deductionLedger];
export const itemLedgers = [itemLedger];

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
