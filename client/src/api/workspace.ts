import { get } from './transport';

export interface WorkspaceInfo {
  caption: string;
  credit: string;
  /** The server's date, "YYYY-MM-DD". */
  today: string;
  canEditCatalogue: boolean;
}

export const workspace = {
  info: () => get<WorkspaceInfo>('/api/workspace'),
};
