import { api, type ItemPayment, type MonthKey, type PersonPayment } from '../api';
import { createPaymentList } from './paymentList';

// The payment lists of the ledger tabs. They follow the selected employee or item and the month
// of the last Search.
export const incomeLedger = createPaymentList<PersonPayment>((code, month) => api.ledger.personRows('income', code, month));
export const deductionLedger = createPaymentList<PersonPayment>((code, month) => api.ledger.personRows('deduction', code, month));
export const itemLedger = createPaymentList<ItemPayment>((lcode, month) => api.ledger.itemRows(lcode, month));

export function resetLedgers() {
  for (const list of [incomeLedger, deductionLedger, itemLedger]) list.reset();
}

/** Search: the selected employee's income and deductions and the selected item's rows of the month, in order. */
export async function searchLedgers(month: MonthKey, employee: string | null, item: string | null) {
  await incomeLedger.load(employee, month);
  await deductionLedger.load(employee, month);
  await itemLedger.load(item, month);
}
