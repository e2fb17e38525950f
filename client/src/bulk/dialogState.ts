import { createStore } from '../ui/store';

interface DialogState {
  open: boolean;
  /** Grows each time the dialog is asked for while open, so that it comes forward. */
  raised: number;
}

/** The data-management dialog: one at most, opened from the per-item tab. */
export const dataDialog = createStore<DialogState>({ open: false, raised: 0 });

/** Opens the dialog afresh, or brings the open one forward as it stands. */
export function openDataDialog() {
  const { open, raised } = dataDialog.get();
  dataDialog.set({ open: true, raised: open ? raised + 1 : raised });
}

export const resetDataDialog = () => dataDialog.reset();

/** Closing discards the dialog: the next opening starts from scratch. */
export function closeDataDialog() {
  if (dataDialog.get().open) dataDialog.set({ ...dataDialog.get(), open: false });
}
