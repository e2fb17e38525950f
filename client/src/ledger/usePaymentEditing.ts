import { useState, type RefObject } from 'react';
import { act, type PaymentId, type PaymentRef, type PaymentValues, type SavedRow } from '../api';
import type { DataGridHandle, GridEditing, NavigatorProps } from '../ui/grid';
import type { PaymentList } from './paymentList';

type PaymentRow = PaymentValues & PaymentRef;

export interface PaymentEditingOptions<Row extends PaymentRow> {
  list: PaymentList<Row>;
  readAgain: (id: number) => Promise<{ row: Row | null }>;
  save: (id: PaymentId, values: PaymentValues) => Promise<SavedRow<Row>>;
  /** The server's rule decides; the navigator has asked "Delete record?" first. */
  remove: (ref: PaymentRef) => Promise<unknown>;
  /** A new row's values as of now (the picked month); null while there is nothing to add to. */
  newValues: () => PaymentValues | null;
  /** The grid's editable columns. */
  fields: readonly string[];
}

const valuesOf = (row: Partial<PaymentValues>): PaymentValues => ({
  montid: row.montid ?? null,
  code: row.code ?? null,
  lcode: row.lcode ?? null,
  money: row.money ?? null,
});

export const paymentKey = (row: { id: number }) => String(row.id);

/**
 * A payment grid's selection and row editor, driven by its navigator: insert, edit (the row read
 * again first), post and cancel as the editor's own buttons, delete after the navigator's
 * question. A refused save leaves the editor open with what was typed.
 */
export function usePaymentEditing<Row extends PaymentRow, Shown extends Row = Row>(
  options: PaymentEditingOptions<Row>,
  rows: readonly Shown[],
  grid: RefObject<DataGridHandle<Shown> | null>,
) {
  const { list, readAgain, save, remove, newValues, fields } = options;
  const { owner } = list.state.use();
  // The row chosen for this owner: null when the grid's filter left none to choose.
  const [choice, setChoice] = useState<{ owner: string | null; key: string | null } | null>(null);
  // The edited row's key and the version it was read at; a new row has neither.
  const [edit, setEdit] = useState<{ key: string | null; rowver: number; values: PaymentValues } | null>(null);
  const setChosen = (key: string | null) => setChoice({ owner, key });

  // The chosen row while it is listed, else the first; none while the filter hides them all.
  const chosen = choice?.owner === owner ? choice.key : undefined;
  const listed = rows.some((row) => paymentKey(row) === chosen);
  const selectedKey = listed ? (chosen ?? null) : chosen === null ? null : rows[0] ? paymentKey(rows[0]) : null;
  const selected = rows.find((row) => paymentKey(row) === selectedKey);

  const startEdit = async (row: Row) => {
    const { row: fresh } = await readAgain(row.id);
    if (!fresh) {
      await list.reload();
      return;
    }
    list.replace(fresh);
    setChosen(paymentKey(fresh));
    setEdit({ key: paymentKey(fresh), rowver: fresh.rowver, values: valuesOf(fresh) });
  };

  const editing: GridEditing<Shown> | null = edit && {
    key: edit.key,
    values: edit.values as Partial<Shown>,
    fields,
    onConfirm: async (values) => {
      // Someone else's change since the read refuses the save: the editor keeps what was typed.
      const ref = edit.key === null ? null : { id: Number(edit.key), rowver: edit.rowver };
      const { row } = await save(ref, valuesOf(values));
      setEdit(null);
      setChosen(paymentKey(row));
      await list.reloadAfter({ saved: row });
    },
    onCancel: () => setEdit(null),
  };

  const insertValues = edit ? null : newValues();
  const navigator: Omit<NavigatorProps, 'name'> = {
    editing: edit !== null,
    confirmDelete: true,
    onFirst: () => grid.current?.move('first'),
    onPrior: () => grid.current?.move('prior'),
    onNext: () => grid.current?.move('next'),
    onLast: () => grid.current?.move('last'),
    onInsert: insertValues ? () => setEdit({ key: null, rowver: 0, values: insertValues }) : undefined,
    onEdit: selected ? act(() => startEdit(selected)) : undefined,
    onDelete: selected
      ? act(async () => {
          await remove({ id: selected.id, rowver: selected.rowver });
          await list.reloadAfter({ removed: selected.id });
        })
      : undefined,
    onPost: () => grid.current?.confirmEdit(),
    onCancel: () => grid.current?.cancelEdit(),
    onRefresh: act(() => list.reload()),
  };

  return {
    selectedKey,
    onSelect: (row: Shown | null) => setChosen(row ? paymentKey(row) : null),
    editing,
    onStartEdit: (row: Shown) => act(() => startEdit(row))(),
    navigator,
  };
}
