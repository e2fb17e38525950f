import { useState } from 'react';
import { api, type NewDatabaseSettings } from '../api';
import { useSetupKey } from './setupKey';

const emptyBoxes: NewDatabaseSettings = { server: '', database: '', user: '', password: '', port: '' };

/** The boxes of the settings tab and the three calls behind them. */
export function useDatabaseSettings() {
  const [boxes, setBoxes] = useState(emptyBoxes);
  const [stored, setStored] = useState({ hasUser: false, hasPassword: false });
  const keyed = useSetupKey();

  const setBox = (name: keyof NewDatabaseSettings, value: string) => setBoxes((current) => ({ ...current, [name]: value }));

  // The stored user name and password never come back: their boxes start
  // empty, and an empty box on save keeps the stored value.
  const load = async () => {
    const answer = await keyed((key) => api.login.showSettings(key));
    if (!answer?.values) return;
    const { server, database, port } = answer.values;
    setBoxes({ server, database, port, user: '', password: '' });
    setStored({ hasUser: !!answer.hasUser, hasPassword: !!answer.hasPassword });
  };
  const test = () => keyed((key) => api.login.testSettings(key));
  const save = () => keyed((key) => api.login.saveSettings(boxes, key));

  return { boxes, stored, setBox, load, test, save };
}

export type DatabaseSettingsForm = ReturnType<typeof useDatabaseSettings>;
