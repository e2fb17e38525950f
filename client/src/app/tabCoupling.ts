import { sheets, type FrontTabs, type TabKey } from '../workspace/tabs';

// When the user brings a tab to front, the tabs showing the master list it
// depends on come to front with it. Tabs brought forward this way couple
// nothing further.
const coupledTabs: Partial<Record<TabKey, TabKey[]>> = {
  personnelDetail: ['personnel'],
  personnel: ['ledger', 'perPerson'],
  catalogue: ['perItem'],
  perPerson: ['personnel'],
  perItem: ['catalogue'],
  payslip: ['personnel'],
  yearlyExport: ['catalogue'],
};

// These tabs start a new choice of item, so the year picked for the yearly
// export is forgotten.
const yearClearingTabs: TabKey[] = ['perItem', 'yearlyExport'];

export function frontAfterUserChoice(front: FrontTabs, chosen: TabKey): FrontTabs {
  return [chosen, ...(coupledTabs[chosen] ?? [])].reduce((tabs, key) => ({ ...tabs, [sheets[key].set]: key }), front);
}

export const clearsYearPicker = (chosen: TabKey) => yearClearingTabs.includes(chosen);
