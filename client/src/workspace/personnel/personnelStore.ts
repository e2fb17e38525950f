import { api, type Employee, type EmployeeKey, type EmployeeValues, type PersonnelFilter } from '../../api';
import { withBusyMask } from '../../ui/busyMask';
import { saveFile } from '../../ui/saveFile';
import { createStore, sameRowsKept } from '../../ui/store';
import { readEmployeeNamesAgain } from '../lists';

/** The record being changed: what the boxes hold until Post or Cancel. */
export interface PersonnelRecord {
  mode: 'editing' | 'inserting';
  /** The code the row had when editing started; null for a new row. */
  key: EmployeeKey;
  /** The stored row's version and group when editing started (a new row: 0 and none). */
  rowver: number;
  group: string | null;
  values: EmployeeValues & { password: string };
  /** A picture uploaded during editing waits on the server for the Post. */
  pendingPicture: boolean;
  /** Whether the stored row has a password and a picture (a new row has neither). */
  hasPassword: boolean;
  hasPicture: boolean;
  /** A box to take the focus when the record opens: the status, offered instead of a delete. */
  focus?: 'status';
}

export interface PersonnelState {
  rows: Employee[];
  loading: boolean;
  /** The column condition in force; it stays through every re-read. */
  filter: PersonnelFilter | null;
  /** The selected employee's code; undefined when nothing is selected. */
  selectedKey: EmployeeKey | undefined;
  record: PersonnelRecord | null;
  /** Changes whenever a picture may have changed, so that the picture box asks again. */
  pictureVersion: number;
}

export const personnelState = createStore<PersonnelState>({
  rows: [],
  loading: false,
  filter: null,
  selectedKey: undefined,
  record: null,
  pictureVersion: 0,
});

const update = (change: Partial<PersonnelState>) => personnelState.set({ ...personnelState.get(), ...change });

let sessionGroup = '';

/** The group that a new employee starts in. */
export function setSessionGroup(group: string) {
  sessionGroup = group;
}

const listedRows = () => personnelState.get().rows;
let shownRows: () => Employee[] = listedRows;

/** The personnel grid tells how it shows its rows (filtered and sorted), for the documents. */
export function showPersonnelThrough(read: () => Employee[]) {
  shownRows = read;
}

/** The employees as the personnel grid shows them. */
export const shownPersonnel = () => shownRows();

/** A new session starts with nothing of the last one: no filter, record, selection or rows. */
export function resetPersonnel() {
  personnelState.reset();
  sessionGroup = '';
  shownRows = listedRows;
}

export const selectedEmployee = ({ rows, selectedKey }: PersonnelState) =>
  selectedKey === undefined ? null : (rows.find((row) => row.code === selectedKey) ?? null);

const valuesOf = (row: Employee): EmployeeValues & { password: string } => ({
  code: row.code,
  employid: row.employid,
  idcard: row.idcard,
  taxid: row.taxid,
  address: row.address,
  positionid: row.positionid,
  banknumber: row.banknumber,
  status: row.status,
  name: row.name,
  dept: row.dept,
  groupdata: row.groupdata,
  sortby: row.sortby,
  password: '',
});

const emptyValues = (): EmployeeValues & { password: string } => ({
  code: null,
  employid: null,
  idcard: null,
  taxid: null,
  address: null,
  positionid: null,
  banknumber: null,
  status: '001',
  name: null,
  dept: null,
  groupdata: sessionGroup,
  sortby: null,
  password: '',
});

/**
 * Reads the group's list again with the filter in force. The selection stays on its employee
 * while that one is listed, else it moves to the first row.
 */
export async function loadPersonnel(select?: EmployeeKey) {
  update({ loading: true });
  try {
    const { rows: read } = await api.personnel.list(personnelState.get().filter);
    // Employees as they were keep their objects: the list draws only what changed.
    const rows = sameRowsKept(personnelState.get().rows, read, (row) => row.code);
    const wanted = select !== undefined ? select : personnelState.get().selectedKey;
    const stays = wanted !== undefined && rows.some((row) => row.code === wanted);
    update({ rows, selectedKey: stays ? wanted : rows[0]?.code });
  } finally {
    update({ loading: false });
  }
}

export function setPersonnelFilter(filter: PersonnelFilter | null) {
  update({ filter });
  return loadPersonnel();
}

/** Only a browsing list moves its selection; a record being changed holds it. */
export function selectEmployee(key: EmployeeKey | undefined) {
  if (personnelState.get().record) return;
  update({ selectedKey: key });
}

export function insertEmployee() {
  update({
    record: {
      mode: 'inserting',
      key: null,
      rowver: 0,
      group: sessionGroup,
      values: emptyValues(),
      pendingPicture: false,
      hasPassword: false,
      hasPicture: false,
    },
  });
}

/** Editing starts from the row as it stands now in the database. */
export async function editEmployee() {
  const state = personnelState.get();
  const selected = selectedEmployee(state);
  if (state.record || !selected) return;
  const { row } = await api.personnel.readAgain(selected.code);
  if (!row) {
    await loadPersonnel();
    return;
  }
  update({
    rows: personnelState.get().rows.map((each) => (each.code === selected.code ? row : each)),
    record: {
      mode: 'editing',
      key: selected.code,
      rowver: row.rowver,
      group: row.groupdata,
      values: valuesOf(row),
      pendingPicture: false,
      hasPassword: row.hasPassword,
      hasPicture: row.hasPicture,
    },
  });
}

export function changeEmployee(change: Partial<PersonnelRecord['values']>) {
  const { record } = personnelState.get();
  if (record) update({ record: { ...record, values: { ...record.values, ...change } } });
}

/**
 * Saves the record; a refusal (someone else's change since the read included) leaves it in
 * editing with everything typed. A change of group is a move: the server asks first, and the
 * employee then leaves this group's list, the selection going to a neighbouring row.
 */
export async function postEmployee() {
  const { record, rows } = personnelState.get();
  if (!record) return;
  const { password, ...values } = record.values;
  const moving = record.mode === 'editing' && (values.groupdata ?? '') !== (record.group ?? '');
  if (moving && !(await api.personnel.askMove(record.key, values.groupdata))) return;
  const { row } = await api.personnel.save(
    record.key,
    record.mode === 'inserting',
    password ? { ...values, password } : values,
    record.pendingPicture,
    record.mode === 'editing' ? record.rowver : undefined,
    moving,
  );
  update({ record: null, pictureVersion: personnelState.get().pictureVersion + 1 });
  await Promise.all([loadPersonnel(row ? row.code : neighbourOf(rows, record.key)), readEmployeeNamesAgain()]);
}

/** The row after `key` in the list, else the one before: where the selection goes when it leaves. */
function neighbourOf(rows: Employee[], key: EmployeeKey): EmployeeKey | undefined {
  const at = rows.findIndex((row) => row.code === key);
  if (at < 0) return undefined;
  return (rows[at + 1] ?? rows[at - 1])?.code;
}

export function cancelEmployee() {
  update({ record: null });
}

/** An employee paid in a closed month stays: on the server's offer the record opens on its status. */
export async function deleteEmployee() {
  const state = personnelState.get();
  const selected = selectedEmployee(state);
  if (state.record || !selected) return;
  const done = await api.personnel.delete(selected);
  if (done === 'deleted') await loadPersonnel();
  if (done !== 'status') return;
  await editEmployee();
  const { record } = personnelState.get();
  if (record) update({ record: { ...record, focus: 'status' } });
}

/**
 * A picture goes into the record being changed (saved with its Post), or else is stored at
 * once: on the selected employee, or, with an empty list, as a new employee of its own. A
 * failure drops the record's pending changes.
 */
export async function uploadPicture(file: File) {
  const state = personnelState.get();
  try {
    if (state.record) {
      await api.personnel.uploadPicture(state.record.key, 'pending', file);
      const { record } = personnelState.get();
      if (record) update({ record: { ...record, pendingPicture: true, hasPicture: true } });
      return;
    }
    const selected = selectedEmployee(state);
    const mode = state.rows.length === 0 || !selected ? 'create' : 'save';
    const { row } = await api.personnel.uploadPicture(selected?.code ?? null, mode, file, selected?.rowver);
    update({ pictureVersion: personnelState.get().pictureVersion + 1 });
    await loadPersonnel(row ? row.code : undefined);
  } catch (error) {
    update({ record: null });
    throw error;
  }
}

/** The list as the browser shows it (its filter and its order) as a spreadsheet download. */
export async function exportPersonnel(shown: Employee[]) {
  const file = await withBusyMask(() => api.personnel.export(shown.map((row) => row.code)));
  saveFile(file.name, file.blob);
}
