import { upload } from './transport';

/** What one row of the workbook does to the group's employees. */
export type ImportAction = 'new' | 'change' | 'same' | 'refused';

export interface ImportChange {
  field: string;
  /** Null: the column held nothing, or the employee is new. */
  from: string | null;
  to: string;
}

export interface ImportRow {
  /** The row's number in the sheet. */
  line: number;
  code: string | null;
  name: string | null;
  action: ImportAction;
  changes: ImportChange[];
  /** Why a refused row is left out. */
  reason: string | null;
  /** The identification numbers it sets that fail their check digit: imported all the same. */
  warnings: string[];
}

// The workbook travels twice: the preview keeps nothing on the server, and the apply compares
// the file with the employees again as they stand then.
export const personnelImport = {
  preview: (file: File) => upload<{ rows: ImportRow[] }>('/api/bulk/personnel/import/preview', file, file.name),
  apply: (file: File) =>
    upload<{ applied: number; done?: boolean }>('/api/bulk/personnel/import/apply', file, file.name),
};
