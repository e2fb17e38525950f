import type { Dayjs } from 'dayjs';
import { createContext, useContext } from 'react';
import type { MonthKey, WorkspaceInfo } from '../api';
import type { TabKey } from './tabs';

export interface Workspace {
  info: WorkspaceInfo;
  /** The month in the picker: new entries and documents use it. */
  pickedMonth: MonthKey;
  /** The month of the last Search: the lists show it. */
  searchedMonth: MonthKey;
  /** How many Searches the window has seen: a screen that reads on Search follows it. */
  searches: number;
  /** The year picked for the yearly export, null while the picker is empty. */
  exportYear: Dayjs | null;
  /** Brings one tab to the front of its set, without the tabs coupled to it. */
  bringToFront: (key: TabKey) => void;
  /** Whether a tab is on screen now. */
  isShown: (key: TabKey) => boolean;
}

export const WorkspaceContext = createContext<Workspace | null>(null);

export function useWorkspace(): Workspace {
  const workspace = useContext(WorkspaceContext);
  if (!workspace) throw new Error('useWorkspace outside the main window');
  return workspace;
}
