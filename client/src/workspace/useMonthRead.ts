import { useRef, useState } from 'react';
import { act, type MonthKey } from '../api';
import type { TabKey } from './tabs';
import { useWhileShown } from './useWhileShown';
import { useWorkspace } from './WorkspaceContext';

export interface MonthRead<Answer> {
  /** The month the shown answer was read for; null before the first answer. */
  month: MonthKey | null;
  answer: Answer | null;
  loading: boolean;
}

/**
 * An answer read for the searched month: again on every Search, whenever `read` changes (a new
 * filter: keep it with useCallback) and whenever `again` does (a Refresh), while `tab` is on
 * screen. Only the latest read is shown, so a quick change of mind ends on its last choice.
 */
export function useMonthRead<Answer>(tab: TabKey, read: (month: MonthKey) => Promise<Answer>, again = 0): MonthRead<Answer> {
  const { searchedMonth, searches } = useWorkspace();
  const [state, setState] = useState<MonthRead<Answer>>({ month: null, answer: null, loading: false });
  const latest = useRef(0);
  useWhileShown(
    tab,
    () => {
      const ticket = ++latest.current;
      act(async () => {
        setState((before) => ({ ...before, loading: true }));
        try {
          const answer = await read(searchedMonth);
          if (ticket === latest.current) setState({ month: searchedMonth, answer, loading: false });
        } finally {
          if (ticket === latest.current) setState((before) => ({ ...before, loading: false }));
        }
      })();
    },
    [read, searchedMonth, searches, again],
  );
  return state;
}
