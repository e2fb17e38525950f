import { call, callOnLeave, setInvalidSessionText, type Answer } from './transport';

export { CallAbandoned, onSessionLost } from './transport';
export type { Answer } from './transport';

export interface SessionInfo {
  title: string;
  invalidSessionMessage: string;
}

export interface LoginAnswer {
  loggedIn: boolean;
}

export interface DatabaseSettings {
  server: string;
  database: string;
  port: string;
}

/** Either the stored settings, or a demand for the setup key. */
export interface SettingsAnswer {
  keyRequired?: boolean;
  values?: DatabaseSettings;
  hasUser?: boolean;
  hasPassword?: boolean;
}

export interface KeyedAnswer {
  keyRequired?: boolean;
}

export interface NewDatabaseSettings extends DatabaseSettings {
  user: string;
  password: string;
}

export interface WorkspaceInfo {
  caption: string;
  credit: string;
  /** The server's date, "YYYY-MM-DD". */
  today: string;
  canEditCatalogue: boolean;
}

const withKey = <T extends object>(body: T, setupKey?: string) => (setupKey ? { ...body, setupKey } : body);

export const api = {
  async startSession(): Promise<SessionInfo & Answer> {
    const session = await call<SessionInfo>('POST', '/api/session');
    if (session.invalidSessionMessage) setInvalidSessionText(session.invalidSessionMessage);
    return session;
  },
  endSession: () => callOnLeave('/api/session/end'),

  login: (username: string, password: string) => call<LoginAnswer>('POST', '/api/login', { username, password }),
  cancelLogin: () => call<object>('POST', '/api/login/cancel'),

  showSettings: (setupKey?: string) => call<SettingsAnswer>('POST', '/api/settings/show', withKey({}, setupKey)),
  testSettings: (setupKey?: string) => call<KeyedAnswer>('POST', '/api/settings/test', withKey({}, setupKey)),
  saveSettings: (settings: NewDatabaseSettings, setupKey?: string) =>
    call<KeyedAnswer>('POST', '/api/settings/save', withKey(settings, setupKey)),

  workspace: () => call<WorkspaceInfo>('GET', '/api/workspace'),
};
