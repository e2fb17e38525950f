import { Input, Splitter } from 'antd';
import { useMemo, useRef, type ReactNode } from 'react';
import { api, type Item, type LedgerKind, type PersonPayment } from '../api';
import { DataGrid, Navigator, type DataGridHandle, type GridColumn } from '../ui/grid';
import { deductionItemList, incomeItemList } from '../workspace/lists';
import { personnelState, selectedEmployee } from '../workspace/personnel/personnelStore';
import { useWorkspace } from '../workspace/WorkspaceContext';
import { deductionLedger, incomeLedger } from './ledgerLists';
import { ComputedTax } from './ComputedTax';
import { moneyTotal } from './totals';
import { paymentKey, usePaymentEditing } from './usePaymentEditing';
import './ledger.css';

/** A payment row as the grid shows it: with its item's name from the grid's own item list. */
type PersonRow = PersonPayment & { lookupLcode: string };

interface Half {
  list: typeof incomeLedger;
  items: typeof incomeItemList;
  navigator: string;
  grid: string;
  picker: string;
  title: string;
  /** The income picker shows and searches the item's name, the deduction picker its code. */
  shows: 'label' | 'value';
  totalLabel: string;
}

const halves: Record<LedgerKind, Half> = {
  income: {
    list: incomeLedger,
    items: incomeItemList,
    navigator: 'UniDBNavigator2',
    grid: 'UniDBGrid3',
    picker: 'UniDBLookupComboBox3',
    title: 'รายการรายได้',
    shows: 'label',
    totalLabel: 'รวมรายได้: ',
  },
  deduction: {
    list: deductionLedger,
    items: deductionItemList,
    navigator: 'UniDBNavigator4',
    grid: 'UniDBGrid4',
    picker: 'UniDBLookupComboBox4',
    title: 'รายการหัก',
    shows: 'value',
    totalLabel: 'รวมเงินหัก: ',
  },
};

const fuchsiaTitle = { color: 'fuchsia' };
const editedFields = ['montid', 'lookupLcode', 'money'] as const;

function columnsOf(half: Half, items: Item[]): GridColumn<PersonRow>[] {
  const choices = items.flatMap((item) => (item.lcode === null ? [] : [{ value: item.lcode, label: item.lname ?? '' }]));
  return [
    { field: 'montid', title: 'ปี เดือน', width: 72, editor: 'text' },
    {
      field: 'lookupLcode',
      title: half.title,
      titleStyle: fuchsiaTitle,
      width: 227,
      editor: { choices, shows: half.shows, clearable: true, testId: half.picker },
      editsField: 'lcode',
    },
    { field: 'money', title: ' จำนวนเงิน', titleStyle: fuchsiaTitle, width: 120, kind: 'amount', editor: 'amount' },
  ];
}

const totalsOf =
  (label: string) =>
  (shown: PersonRow[]): Record<string, ReactNode> => ({
    lookupLcode: <span className="ledger-total-label">{label}</span>,
    money: <span className="ledger-total-amount">{moneyTotal(shown)}</span>,
  });

const totals = { income: totalsOf(halves.income.totalLabel), deduction: totalsOf(halves.deduction.totalLabel) };

/** One half of the per-person tab: the employee's income or deduction rows of the searched month. */
function PersonPayments({ kind, employee }: { kind: LedgerKind; employee: string | null }) {
  const half = halves[kind];
  const { pickedMonth } = useWorkspace();
  const { rows, loading } = half.list.state.use();
  const items = half.items.state.use().rows;
  const columns = useMemo(() => columnsOf(half, items), [half, items]);
  const shown = useMemo(() => {
    const names = new Map(items.map((item) => [item.lcode, item.lname ?? '']));
    return rows.map((row): PersonRow => ({ ...row, lookupLcode: names.get(row.lcode) ?? '' }));
  }, [rows, items]);

  const grid = useRef<DataGridHandle<PersonRow>>(null);
  const editor = usePaymentEditing<PersonPayment, PersonRow>(
    {
      list: half.list,
      readAgain: api.ledger.personRow,
      save: (ref, values) => api.ledger.savePerson(kind, ref, values),
      remove: (ref) => api.ledger.deletePerson(kind, ref),
      newValues: () => (employee === null ? null : { montid: pickedMonth, code: employee, lcode: null, money: null }),
      fields: editedFields,
    },
    shown,
    grid,
  );

  return (
    <div className="ledger-half">
      <Navigator name={half.navigator} {...editor.navigator} />
      <DataGrid<PersonRow>
        ref={grid}
        testId={half.grid}
        columns={columns}
        rows={shown}
        loading={loading}
        rowKey={paymentKey}
        selectedKey={editor.selectedKey}
        onSelect={editor.onSelect}
        totals={totals[kind]}
        editing={editor.editing}
        onStartEdit={editor.onStartEdit}
      />
    </div>
  );
}

/** The selected employee's income (left) and deductions (right) of the searched month. */
export function PerPersonTab() {
  const employee = selectedEmployee(personnelState.use());
  const code = employee?.code ?? null;
  return (
    <div className="ledger-tab">
      <div className="ledger-bar">
        <Input data-testid="UniDBEdit8" className="ledger-owner" readOnly value={employee?.name ?? ''} />
        <ComputedTax code={code} />
      </div>
      <Splitter className="ledger-split">
        <Splitter.Panel min={200}>
          <PersonPayments kind="income" employee={code} />
        </Splitter.Panel>
        <Splitter.Panel min={200}>
          <PersonPayments kind="deduction" employee={code} />
        </Splitter.Panel>
      </Splitter>
    </div>
  );
}
