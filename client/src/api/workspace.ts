import { get } from './transport';

export interface WorkspaceInfo {
  caption: string;
  credit: string;
  /** The server's date, "YYYY-MM-DD". */
  today: string;
  canEditCatalogue: boolean;
  /** The session's data group: new employees start in it. */
  group: string;
}

export const workspace = {
  info: () => get<WorkspaceInfo>('/api/workspace'),
};
