import { CallAbandoned, CallFailed, type Answer, type Button, type Message } from './answer';
import { hooks } from './hooks';

const randomHex = () =>
  Array.from(crypto.getRandomValues(new Uint8Array(16)), (byte) => byte.toString(16).padStart(2, '0')).join('');

// One id per page load: the session cookie is named after it, so each browser tab keeps a
// session of its own.
const visitId = randomHex();

const gatewayTrouble = new Set([502, 503, 504]);
const firstRetryDelay = 500;
const longestRetryDelay = 8000;
// A call that gets no answer is sent again for at most a minute: long enough to ride out a
// restart of the server or a short network drop, short enough that the user is not left
// looking at "Retrying..." over a screen that cannot go on.
const longestRetrying = 60_000;

let invalidSessionText = 'session Timeout. กรุณาเข้าใช้งานใหม่';
let sessionLossShown = false;

export function setInvalidSessionText(text: string) {
  invalidSessionText = text;
}

type QueryValue = string | number | boolean;
/** Query parameters of a GET; undefined ones are left out, a list repeats its name. */
export type Query = Record<string, QueryValue | readonly QueryValue[] | undefined>;

interface Prepared {
  url: string;
  init: RequestInit;
}

const commonHeaders = () => ({ 'X-Visit': visitId, Accept: 'application/json' });

/** Adds a query's fields to URL parameters or a form, as Query says. */
function appendFields(target: { append(name: string, value: string): void }, query: Query) {
  for (const [name, value] of Object.entries(query)) {
    if (value === undefined) continue;
    for (const item of Array.isArray(value) ? value : [value]) target.append(name, String(item));
  }
}

function prepareGet(path: string, query: Query = {}): Prepared {
  const search = new URLSearchParams();
  appendFields(search, query);
  const text = search.toString();
  return {
    url: text ? `${path}?${text}` : path,
    init: { method: 'GET', headers: commonHeaders(), credentials: 'same-origin' },
  };
}

// A POST always carries a JSON body, so that it always has a length, and a request id of its
// own: the server answers a repeated id from memory instead of acting twice, which is what
// makes a POST safe to send again when its answer was lost.
function preparePost(path: string, body: object = {}, keepalive = false): Prepared {
  return {
    url: path,
    init: {
      method: 'POST',
      headers: { ...commonHeaders(), 'Content-Type': 'application/json', 'X-Request-Id': randomHex() },
      body: JSON.stringify(body),
      credentials: 'same-origin',
      keepalive,
    },
  };
}

const showAll = (messages: Message[]) => hooks().showMessages(messages);

/** How the resending tells time; tests give it a clock of their own. */
export interface RetryClock {
  now(): number;
  pause(ms: number): Promise<void>;
}

const realClock: RetryClock = {
  now: () => performance.now(),
  pause: (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
};
let clock = realClock;

export function setRetryClock(next: RetryClock = realClock) {
  clock = next;
}

/**
 * Sends the same request, request id included, until the server itself answers. After a minute
 * without an answer the call gives up with a box and rejects, like any other failed call.
 */
async function deliver({ url, init }: Prepared): Promise<Response> {
  const started = clock.now();
  let allClear: (() => void) | null = null;
  for (let delay = firstRetryDelay; ; delay = Math.min(delay * 2, longestRetryDelay)) {
    const response = await fetch(url, init).catch(() => null);
    if (response && !gatewayTrouble.has(response.status)) {
      allClear?.();
      return response;
    }
    allClear ??= hooks().connectionTrouble();
    const left = started + longestRetrying - clock.now();
    if (left <= 0) {
      allClear();
      showAll([{ kind: 'error', text: 'Timeout occurred...' }]);
      throw new CallAbandoned('no answer');
    }
    // The last try comes when the time is up, not a whole delay later.
    await clock.pause(Math.min(delay, left));
  }
}

type AnyAnswer = Answer & Record<string, unknown>;

async function readAnswer(response: Response): Promise<AnyAnswer | null> {
  try {
    const answer: unknown = await response.json();
    return typeof answer === 'object' && answer !== null && !Array.isArray(answer) ? (answer as AnyAnswer) : null;
  } catch {
    return null;
  }
}

async function sessionLost(answer: AnyAnswer | null): Promise<never> {
  if (!sessionLossShown) {
    sessionLossShown = true;
    const text = typeof answer?.message === 'string' && answer.message ? answer.message : invalidSessionText;
    try {
      await hooks().confirm({ kind: 'warning', text });
    } finally {
      sessionLossShown = false;
    }
    hooks().sessionLost();
  }
  throw new CallAbandoned('session');
}

// `present` shows the boxes of an answer that went through; those of a failed one only inform.
async function send<T extends object>(
  request: Prepared,
  present = showAll,
  delivered?: Response,
): Promise<T & Answer> {
  const response = delivered ?? (await deliver(request));
  const answer = await readAnswer(response);
  if (response.status === 401) return sessionLost(answer);
  const messages = answer?.messages ?? [];
  if (answer?.failed) {
    showAll(messages);
    throw new CallFailed(request.url, answer);
  }
  if (!response.ok || !answer) {
    showAll(messages.length ? messages : [{ kind: 'error', text: `${response.status} ${response.statusText}`.trim() }]);
    throw new CallAbandoned(`HTTP ${response.status}`);
  }
  if (messages.length) present(messages);
  return answer as T & Answer;
}

/**
 * Reads from the server. The answer's boxes are shown; an answer that failed rejects with
 * CallFailed once its boxes are up.
 */
export const get = <T extends object = object>(path: string, query?: Query) => send<T>(prepareGet(path, query));

/** Acts on the server; boxes and failure as for get. */
export const post = <T extends object = object>(path: string, body?: object) => send<T>(preparePost(path, body));

interface Asked<T> {
  answer: T & Answer;
  /** The button that answered the answer's last box; null when the answer had none. */
  reply: Button | null;
  /** Yes or OK: the user lets the action go ahead. */
  agreed: boolean;
}

/**
 * The first half of an action that needs the user's word: the answer's last box stays up
 * until answered (later boxes wait behind it), and the call resolves once it is, with the
 * button pressed. The second half is sent only when the user agreed.
 */
export async function ask<T extends object = object>(path: string, body?: object): Promise<Asked<T>> {
  const replies: Promise<Button>[] = [];
  const answer = await send<T>(preparePost(path, body), (messages) => {
    if (messages.length > 1) showAll(messages.slice(0, -1));
    replies.push(hooks().confirm(messages[messages.length - 1]));
  });
  const reply = (await replies[0]) ?? null;
  return { answer, reply, agreed: reply === 'Yes' || reply === 'OK' };
}

/**
 * Sends one file (multipart/form-data) with text fields. Like post: a request id makes a resend
 * safe, and the answer's boxes are shown. Over the call's size limit the server answers 413,
 * whose box the caller sees as CallAbandoned after it is shown.
 */
export function upload<T extends object = object>(path: string, file: Blob, fileName: string, fields: Query = {}) {
  const form = new FormData();
  appendFields(form, fields);
  form.append('file', file, fileName);
  const request: Prepared = {
    url: path,
    init: {
      method: 'POST',
      headers: { ...commonHeaders(), 'X-Request-Id': randomHex() },
      body: form,
      credentials: 'same-origin',
    },
  };
  return send<T>(request);
}

export interface DownloadedFile {
  name: string;
  blob: Blob;
}

function fileNameOf(disposition: string | null, fallback: string) {
  const exact = /filename\*=UTF-8''([^;]+)/i.exec(disposition ?? '');
  if (exact) return decodeURIComponent(exact[1]);
  const plain = /filename="?([^";]+)"?/i.exec(disposition ?? '');
  return plain ? plain[1] : fallback;
}

/**
 * Asks the server for a file made from what the body says (an export, a document). When the
 * server cannot make it, the answer is the usual JSON with its boxes, and the call fails as
 * post does.
 */
export async function download(path: string, body: object = {}): Promise<DownloadedFile> {
  const request = preparePost(path, body);
  const response = await deliver(request);
  const type = response.headers.get('Content-Type') ?? '';
  if (response.ok && !type.startsWith('application/json')) {
    return { name: fileNameOf(response.headers.get('Content-Disposition'), 'download'), blob: await response.blob() };
  }
  await send(request, showAll, response);
  throw new CallAbandoned('no file');
}

/**
 * Reads a file the server keeps (a picture). It goes through the browser's cache, which asks the
 * server whether it changed; null when the server has none to give (its boxes are not shown:
 * an empty picture box says enough).
 */
export async function getFile(path: string, query?: Query): Promise<Blob | null> {
  const response = await deliver(prepareGet(path, query));
  const type = response.headers.get('Content-Type') ?? '';
  return response.ok && !type.startsWith('application/json') ? response.blob() : null;
}

/** A POST that must survive the page being closed: sent once, its answer never read. */
export function postOnLeave(path: string) {
  const { url, init } = preparePost(path, {}, true);
  void fetch(url, init).catch(() => undefined);
}
