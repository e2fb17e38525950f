import { FileExcelOutlined } from '@ant-design/icons';
import { Button } from 'antd';
import type { ReactNode, RefObject } from 'react';
import { withBusyMask } from '../busyMask';
import { saveFile } from '../saveFile';
import type { DataGridHandle } from './DataGrid';

/** A workbook as a download gives it. */
export interface ExportedFile {
  name: string;
  blob: Blob;
}

/**
 * A grid's export: the file is made (reading what it needs first) under the window's busy mask,
 * then saved as the browser saves any download; null makes nothing.
 */
export async function saveExport(make: () => Promise<ExportedFile | null>) {
  const file = await withBusyMask(make);
  if (file) saveFile(file.name, file.blob);
}

const nextFrame = () => new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve)));

/**
 * Rows just read, in the order the grid shows them once it has taken them in (an export made
 * right after its list is read again); as read when the grid does not show them all in time.
 */
export async function rowsAsShown<Row>(grid: RefObject<DataGridHandle<Row> | null>, rows: readonly Row[]): Promise<Row[]> {
  const wanted = new Set(rows);
  for (let frame = 0; frame < 30; frame++) {
    await nextFrame();
    const shown = grid.current?.displayedRows() ?? [];
    if (shown.length === wanted.size && shown.every((row) => wanted.has(row))) return shown;
  }
  return [...rows];
}

interface ExportButtonProps {
  testId: string;
  onClick: () => void;
  icon?: ReactNode;
}

/** The export's icon button, without caption. */
export function ExportButton({ testId, onClick, icon = <FileExcelOutlined /> }: ExportButtonProps) {
  return <Button size="small" data-testid={testId} title="Export" aria-label="Export" icon={icon} onClick={onClick} />;
}
