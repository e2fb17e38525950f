import { Button } from 'antd';
import { useRef, useState } from 'react';
import { act, api, type ImportAction, type ImportRow } from '../api';
import { withBusyMask } from '../ui/busyMask';
import { DataGrid, type GridColumn } from '../ui/grid';
import './importTab.css';

export interface ImportTabProps {
  /** Closes the dialog and reads the main lists again: after an import was applied. */
  onDone: () => void;
}

/** A preview row as the grid shows it: the changes as one text. */
interface PreviewRow {
  key: string;
  line: number;
  code: string | null;
  name: string | null;
  action: string;
  changes: string;
  reason: string | null;
}

const actionTexts: Record<ImportAction, string> = {
  new: 'เพิ่มใหม่',
  change: 'แก้ไข',
  same: 'ไม่เปลี่ยนแปลง',
  refused: 'ไม่นำเข้า',
};

// Reasons before changes: a refused row has no changes, and its reason must be in view.
const previewColumns: readonly GridColumn<PreviewRow>[] = [
  { field: 'line', title: 'แถว', width: 56, kind: 'number', filter: false },
  { field: 'code', title: 'รหัส', width: 80, filter: false },
  { field: 'name', title: 'ชื่อ-สกุล', width: 170, filter: false },
  { field: 'action', title: 'ผล', width: 100, filter: false },
  { field: 'reason', title: 'เหตุผล', width: 200, filter: false },
  { field: 'changes', title: 'การเปลี่ยนแปลง', width: 400, filter: false },
];

const previewRowOf = (row: ImportRow): PreviewRow => ({
  key: String(row.line),
  line: row.line,
  code: row.code,
  name: row.name,
  action: actionTexts[row.action],
  // A column that held nothing shows no old value.
  changes: row.changes.map((change) => `${change.field}: ${change.from === null ? '' : `${change.from} `}→ ${change.to}`).join('; '),
  // A refused row's reason, else the warnings of the numbers it sets.
  reason: row.reason ?? (row.warnings.length ? row.warnings.join('; ') : null),
});

const rowKey = (row: PreviewRow) => row.key;

// What the import would do comes first; the rows it leaves alone last.
const actionOrder: ImportAction[] = ['change', 'new', 'refused', 'same'];

const previewOf = (rows: ImportRow[]) =>
  [...rows]
    .sort((a, b) => actionOrder.indexOf(a.action) - actionOrder.indexOf(b.action) || a.line - b.line)
    .map(previewRowOf);

const summaryOf = (rows: ImportRow[]) =>
  actionOrder
    .map((action) => [action, rows.filter((row) => row.action === action).length] as const)
    .filter(([, count]) => count > 0)
    .map(([action, count]) => `${actionTexts[action]} ${count}`)
    .join('  ');

/**
 * Personnel from a workbook laid out as the personnel list's export: the server's preview of
 * what would change, then, on OK, the same file applied.
 */
export function ImportTab({ onDone }: ImportTabProps) {
  const chooser = useRef<HTMLInputElement>(null);
  const [file, setFile] = useState<File | null>(null);
  const [preview, setPreview] = useState<{ rows: PreviewRow[]; summary: string } | null>(null);
  const [busy, setBusy] = useState(false);

  const working = async (work: () => Promise<void>) => {
    setBusy(true);
    try {
      await withBusyMask(work);
    } finally {
      setBusy(false);
    }
  };

  const choose = (files: FileList | null) => {
    const chosen = files?.[0];
    // The same file may be chosen again after an apply: the box must report every choice.
    if (chooser.current) chooser.current.value = '';
    if (!chosen) return;
    setFile(chosen);
    setPreview(null);
    act(() =>
      working(async () => {
        const answer = await api.personnelImport.preview(chosen);
        setPreview({ rows: previewOf(answer.rows), summary: summaryOf(answer.rows) });
      }),
    )();
  };

  const apply = act(() =>
    working(async () => {
      if (!file) return;
      const answer = await api.personnelImport.apply(file);
      if (!answer.done) return;
      setPreview(null);
      setFile(null);
      onDone();
    }),
  );

  const cancel = () => {
    setPreview(null);
    setFile(null);
  };

  return (
    <div className="import-tab" data-testid="importTab">
      <div className="import-choice">
        <span className="bulk-label import-file-name" data-testid="importFileName">
          {file?.name ?? 'File Name'}
        </span>
        <input
          ref={chooser}
          data-testid="importFile"
          type="file"
          accept=".xlsx,application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"
          hidden
          onChange={(event) => choose(event.target.files)}
        />
        <Button data-testid="UniBitBtn9" disabled={busy} onClick={() => chooser.current?.click()}>
          Import Data
        </Button>
      </div>
      {preview && (
        <>
          <div className="import-preview">
            <DataGrid<PreviewRow> testId="importPreview" columns={previewColumns} rows={preview.rows} rowKey={rowKey} readOnly />
          </div>
          <div className="import-actions">
            <span className="import-summary" data-testid="importSummary">
              {preview.summary}
            </span>
            <Button data-testid="importApply" type="primary" disabled={busy} onClick={apply}>
              OK
            </Button>
            <Button data-testid="importCancel" disabled={busy} onClick={cancel}>
              Cancel
            </Button>
          </div>
        </>
      )}
    </div>
  );
}
