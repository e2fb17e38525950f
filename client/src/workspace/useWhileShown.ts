import { useEffect, useRef } from 'react';
import type { TabKey } from './tabs';
import { useWorkspace } from './WorkspaceContext';

const sameInputs = (a: readonly unknown[], b: readonly unknown[]) => a.length === b.length && a.every((input, i) => Object.is(input, b[i]));

/**
 * Runs `read` whenever `inputs` change, but only while `tab` is on screen: a tab left open behind
 * another reads nothing on each Search, and catches up once, when it is shown again.
 */
export function useWhileShown(tab: TabKey, read: () => void, inputs: readonly unknown[]) {
  const shown = useWorkspace().isShown(tab);
  const readFor = useRef<readonly unknown[] | null>(null);
  useEffect(() => {
    if (!shown || (readFor.current !== null && sameInputs(readFor.current, inputs))) return;
    readFor.current = inputs;
    read();
    // The inputs are the caller's list: `read` itself changes with them.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [shown, ...inputs]);
}
