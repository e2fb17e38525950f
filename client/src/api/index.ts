// The one API module that screens import. Calls are grouped as the server's folders are.
import { login } from './login';
import { session } from './session';
import { workspace } from './workspace';

export const api = { session, login, workspace };

export { act } from './act';
export { CallFailed, CallStopped } from './answer';
export type { Answer, Button, Message, MessageKind } from './answer';
export { connectApi, type ApiHooks } from './hooks';
export { needsSetupKey, type DatabaseSettings, type NewDatabaseSettings, type StoredSettings } from './login';
export { monthKeyOf, type MonthKey } from './month';
export type { SessionInfo } from './session';
export type { WorkspaceInfo } from './workspace';
