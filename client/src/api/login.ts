import { CallFailed } from './answer';
import { post } from './transport';

export interface LoginAnswer {
  loggedIn: boolean;
}

export interface DatabaseSettings {
  server: string;
  database: string;
  port: string;
}

export interface NewDatabaseSettings extends DatabaseSettings {
  user: string;
  password: string;
}

/** Without a settings file the answer holds no values and the boxes keep what they hold. */
export interface StoredSettings {
  values?: DatabaseSettings;
  hasUser?: boolean;
  hasPassword?: boolean;
}

const withKey = <T extends object>(body: T, setupKey?: string) => (setupKey ? { ...body, setupKey } : body);

export const login = {
  logIn: (username: string, password: string) => post<LoginAnswer>('/api/login', { username, password }),
  cancel: () => post('/api/login/cancel'),

  showSettings: (setupKey?: string) => post<StoredSettings>('/api/settings/show', withKey({}, setupKey)),
  testSettings: (setupKey?: string) => post('/api/settings/test', withKey({}, setupKey)),
  saveSettings: (settings: NewDatabaseSettings, setupKey?: string) => post('/api/settings/save', withKey(settings, setupKey)),
};

/** A settings call failed because it must be sent again with the setup key. */
export const needsSetupKey = (error: unknown) => error instanceof CallFailed && error.answer.keyRequired === true;
