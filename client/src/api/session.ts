import { post, postOnLeave, setInvalidSessionText } from './transport';

export interface SessionInfo {
  title: string;
  invalidSessionMessage: string;
}

export const session = {
  /** Starts this visit's session; every later call is answered within it. */
  async start() {
    const info = await post<SessionInfo>('/api/session');
    if (info.invalidSessionMessage) setInvalidSessionText(info.invalidSessionMessage);
    return info;
  },
  /** Ends the session as the page goes away. */
  endOnLeave: () => postOnLeave('/api/session/end'),
};
