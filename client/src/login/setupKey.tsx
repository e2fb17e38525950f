import { Input, Modal } from 'antd';
import { useRef, useState } from 'react';
import { needsSetupKey } from '../api';
import { createStore } from '../ui/store';

const pendingPrompt = createStore<((key: string | null) => void) | null>(null);

/** Asks for the setup key; null when the user cancels. */
function askSetupKey(): Promise<string | null> {
  pendingPrompt.get()?.(null);
  return new Promise((resolve) => pendingPrompt.set(resolve));
}

export function SetupKeyPromptHost() {
  const answer = pendingPrompt.use();
  const [key, setKey] = useState('');
  const finish = (value: string | null) => {
    pendingPrompt.set(null);
    setKey('');
    answer?.(value);
  };
  return (
    <Modal
      open={answer !== null}
      title="Setup key"
      okText="OK"
      cancelText="Cancel"
      onOk={() => finish(key)}
      onCancel={() => finish(null)}
      destroyOnHidden
    >
      <div data-testid="setupKey">
        <Input.Password
          data-testid="setupKeyInput"
          autoFocus
          value={key}
          onChange={(event) => setKey(event.target.value)}
          onPressEnter={() => finish(key)}
        />
      </div>
    </Modal>
  );
}

/**
 * Sends a settings call with the setup key once one has been given, and asks for it (again)
 * whenever the server demands one. Resolves with null when the user gives up.
 */
export function useSetupKey() {
  const setupKey = useRef<string | undefined>(undefined);
  return async function keyed<T>(send: (key?: string) => Promise<T>): Promise<T | null> {
    for (;;) {
      try {
        return await send(setupKey.current);
      } catch (error) {
        if (!needsSetupKey(error)) throw error;
      }
      const key = await askSetupKey();
      if (key === null) return null;
      setupKey.current = key;
    }
  };
}
