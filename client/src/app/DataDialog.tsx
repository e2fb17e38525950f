import { useEffect } from 'react';
import { closeDataDialog, dataDialog } from '../bulk/dialogState';
import { DataDialogHost } from './lazyScreens';

/** The data-management dialog, its code loaded the first time it opens. */
export function DataDialog({ onDataChanged }: { onDataChanged: () => Promise<void> }) {
  const { open } = dataDialog.use();
  // The dialog belongs to the window: when the window goes, so does the dialog.
  useEffect(() => closeDataDialog, []);
  return open && <DataDialogHost onDataChanged={onDataChanged} />;
}
