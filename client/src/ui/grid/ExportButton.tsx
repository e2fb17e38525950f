import { FileExcelOutlined } from '@ant-design/icons';
import { Button } from 'antd';
import type { ReactNode } from 'react';
import { withBusyMask } from '../busyMask';
import { saveFile } from '../saveFile';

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

/** Resolves once React and the grid have drawn what was just set (rows read again before an export). */
export const afterRender = () => new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve)));

interface ExportButtonProps {
  testId: string;
  onClick: () => void;
  icon?: ReactNode;
}

/** The export's icon button, without caption. */
export function ExportButton({ testId, onClick, icon = <FileExcelOutlined /> }: ExportButtonProps) {
  return <Button size="small" data-testid={testId} title="Export" aria-label="Export" icon={icon} onClick={onClick} />;
}
