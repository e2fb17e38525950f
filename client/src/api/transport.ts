import { showBox, showBoxes, type BoxMessage } from '../ui/messageBox';
import { reportConnectionTrouble } from '../ui/connectionNotice';

/** Fields that any answer of the server may carry besides its own. */
export interface Answer {
  messages?: BoxMessage[];
  failed?: boolean;
}

/** The call did not complete; the user has already been told why. */
export class CallAbandoned extends Error {
  constructor(reason: string) {
    super(reason);
    this.name = 'CallAbandoned';
  }
}

// One id per page load: the session cookie is named after it, so each
// browser tab keeps a session of its own.
export const visitId = Array.from(crypto.getRandomValues(new Uint8Array(16)), (byte) =>
  byte.toString(16).padStart(2, '0'),
).join('');

const gatewayTrouble = new Set([502, 503, 504]);
const firstRetryDelay = 500;
const longestRetryDelay = 8000;

let invalidSessionText = 'session Timeout. กรุณาเข้าใช้งานใหม่';
let sessionLostHandler: () => void = () => {};
let sessionLossShown = false;

export function setInvalidSessionText(text: string) {
  invalidSessionText = text;
}

/** Called once the user has acknowledged that the session is gone. */
export function onSessionLost(handler: () => void) {
  sessionLostHandler = handler;
}

function requestInit(method: string, body: unknown, keepalive = false): RequestInit {
  const headers: Record<string, string> = { 'X-Visit': visitId, Accept: 'application/json' };
  // A POST always carries a JSON body, so that it always has a length.
  if (method === 'POST') body ??= {};
  if (body !== undefined) headers['Content-Type'] = 'application/json';
  return {
    method,
    headers,
    body: body === undefined ? undefined : JSON.stringify(body),
    credentials: 'same-origin',
    keepalive,
  };
}

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** Repeats the request until the server itself answers. */
async function deliver(path: string, init: RequestInit): Promise<Response> {
  let allClear: (() => void) | null = null;
  for (let delay = firstRetryDelay; ; delay = Math.min(delay * 2, longestRetryDelay)) {
    const response = await fetch(path, init).catch(() => null);
    if (response && !gatewayTrouble.has(response.status)) {
      allClear?.();
      return response;
    }
    allClear ??= reportConnectionTrouble();
    await pause(delay);
  }
}

async function readAnswer(response: Response): Promise<Answer | null> {
  try {
    return (await response.json()) as Answer;
  } catch {
    return null;
  }
}

async function sessionLost(answer: Answer | null): Promise<never> {
  if (!sessionLossShown) {
    sessionLossShown = true;
    const text = (answer as { message?: string } | null)?.message || invalidSessionText;
    await showBox({ kind: 'warning', text });
    sessionLossShown = false;
    sessionLostHandler();
  }
  throw new CallAbandoned('session');
}

/**
 * Sends one API call and shows the boxes its answer carries. Throws
 * CallAbandoned when the server refused the call outright.
 */
export async function call<T extends object>(method: 'GET' | 'POST', path: string, body?: unknown): Promise<T & Answer> {
  const response = await deliver(path, requestInit(method, body));
  const answer = await readAnswer(response);
  if (response.status === 401) return sessionLost(answer);
  if (answer?.messages?.length) void showBoxes(answer.messages);
  if (!response.ok || !answer) {
    if (!answer?.messages?.length) void showBox({ kind: 'error', text: `${response.status} ${response.statusText}`.trim() });
    throw new CallAbandoned(`HTTP ${response.status}`);
  }
  return answer as T & Answer;
}

/** Fire-and-forget call that survives the page being closed. */
export function callOnLeave(path: string) {
  void fetch(path, requestInit('POST', undefined, true)).catch(() => undefined);
}
