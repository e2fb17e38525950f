import type { MonthKey } from './month';
import { ask, get, post } from './transport';

/** Who closed a month, and when ("YYYY-MM-DD HH:MM:SS", the server's time). */
export interface MonthClose {
  usercode: string;
  username: string;
  closed: string;
  /** The box a refused change shows, in the server's words. */
  text: string;
}

/** The searched month's books for the session's group. */
export interface BooksState {
  /** False until the database has what closing needs (salary-admin upgrade). */
  available: boolean;
  closed: MonthClose | null;
  /** The catalogue administrator, or a user given the right. */
  canReopen: boolean;
}

export const books = {
  state: (month: MonthKey) => get<BooksState>('/api/books/month', { montid: month }),
  /** The server words the confirmation with the month's figures; true once closed. */
  close: async (month: MonthKey) => {
    const { agreed } = await ask('/api/books/close/ask', { montid: month });
    if (!agreed) return false;
    await post('/api/books/close', { montid: month });
    return true;
  },
  reopen: (month: MonthKey, reason: string) => post('/api/books/reopen', { montid: month, reason }),
};
