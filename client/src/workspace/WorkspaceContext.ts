import type { Dayjs } from 'dayjs';
import { createContext, useContext } from 'react';
import type { WorkspaceInfo } from '../api/api';

export interface Workspace {
  info: WorkspaceInfo;
  /** The month in the picker: new entries and documents use it. */
  pickedMonth: Dayjs;
  /** The month of the last Search: the lists show it. */
  searchedMonth: Dayjs;
  /** The year picked for the yearly export, null while the picker is empty. */
  exportYear: Dayjs | null;
}

export const WorkspaceContext = createContext<Workspace | null>(null);

export function useWorkspace(): Workspace {
  const workspace = useContext(WorkspaceContext);
  if (!workspace) throw new Error('useWorkspace outside the main window');
  return workspace;
}
