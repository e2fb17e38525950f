import { Button } from 'antd';
import type { FC } from 'react';

export interface ImportTabProps {
  /** The dialog's cancel action: closes it and reads the main window's lists again. */
  onDone: () => void;
}

/** Personnel import from a spreadsheet: the file and its button, still without an action. */
export const ImportTab: FC<ImportTabProps> = () => (
  <div className="bulk-form">
    <span className="bulk-label">File Name</span>
    <div className="bulk-buttons">
      <Button data-testid="UniBitBtn9">Import Data</Button>
    </div>
  </div>
);
