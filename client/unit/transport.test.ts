import { expect, test } from '@playwright/test';
import { CallFailed, CallStopped, type Button, type Message } from '../src/api/answer';
import { connectApi } from '../src/api/hooks';
import { needsSetupKey } from '../src/api/login';
import { ask, get, post, postOnLeave, setRetryClock, upload, type Query } from '../src/api/transport';

// The calls run against a stand-in for fetch that plays a script of replies and keeps what was
// sent, and a stand-in page that records what it was asked to show. Resending waits on a
// stand-in clock whose pauses pass at once, only moving its time on.

type Reply = Response | 'lost';
interface Sent {
  url: string;
  init: RequestInit;
}

const realFetch = globalThis.fetch;
let now = 0;
test.beforeEach(() => {
  now = 0;
  setRetryClock({
    now: () => now,
    pause: (ms) => {
      now += ms;
      return Promise.resolve();
    },
  });
});
test.afterEach(() => {
  globalThis.fetch = realFetch;
  setRetryClock();
});

function serve(...replies: Reply[]): Sent[] {
  const sent: Sent[] = [];
  globalThis.fetch = (input, init = {}) => {
    const url = input instanceof Request ? input.url : input.toString();
    sent.push({ url, init });
    const reply = replies.shift();
    if (!reply) return Promise.reject(new Error(`no reply scripted for ${url}`));
    return reply === 'lost' ? Promise.reject(new TypeError('Failed to fetch')) : Promise.resolve(reply);
  };
  return sent;
}

const json = (body: object, status = 200) => new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });

function page(confirm: (message: Message) => Promise<Button> = () => Promise.resolve('OK')) {
  const seen = { boxes: [] as Message[], confirmations: [] as Message[], troubles: 0, cleared: 0, sessionsLost: 0 };
  connectApi({
    showMessages: (messages) => seen.boxes.push(...messages),
    confirm: (message) => {
      seen.confirmations.push(message);
      return confirm(message);
    },
    connectionTrouble: () => {
      seen.troubles++;
      return () => seen.cleared++;
    },
    sessionLost: () => seen.sessionsLost++,
  });
  return seen;
}

const header = ({ init }: Sent, name: string) => new Headers(init.headers).get(name);
const hex32 = /^[0-9a-f]{32}$/;
const failure = (call: Promise<unknown>) => call.then(() => null, (error: unknown) => error);

const queries: { case: string; query?: Query; url: string }[] = [
  { case: 'no parameters', url: '/api/rows' },
  { case: 'text, numbers and flags', query: { month: '202601', code: 7, all: true }, url: '/api/rows?month=202601&code=7&all=true' },
  { case: 'Thai text and reserved characters', query: { name: 'ก ข&c=d' }, url: '/api/rows?name=%E0%B8%81+%E0%B8%82%26c%3Dd' },
  { case: 'a list', query: { code: ['101', '102'] }, url: '/api/rows?code=101&code=102' },
  { case: 'a parameter left undefined', query: { month: undefined, code: '1' }, url: '/api/rows?code=1' },
];

for (const { case: name, query, url } of queries) {
  test(`GET with ${name}: the query string carries them, and there is no body`, async () => {
    page();
    const sent = serve(json({ rows: [] }));
    expect(await get('/api/rows', query)).toEqual({ rows: [] });
    expect(sent).toHaveLength(1);
    expect(sent[0].url).toBe(url);
    expect(sent[0].init.method).toBe('GET');
    expect(sent[0].init.body).toBeUndefined();
    expect(header(sent[0], 'Content-Type')).toBeNull();
    expect(header(sent[0], 'X-Visit')).toMatch(hex32);
  });

  test(`an upload with ${name}: the form carries the same fields, then the file`, async () => {
    page();
    const sent = serve(json({}));
    await upload('/api/picture', new Blob(['picture']), 'face.png', query);
    const form = sent[0].init.body as FormData;
    const names = [...form.keys()];
    const fields = [...form.entries()].filter(([field]) => field !== 'file');
    expect(fields).toEqual([...new URL(url, 'http://any').searchParams]);
    expect(names[names.length - 1]).toBe('file');
    expect(header(sent[0], 'X-Request-Id')).toMatch(hex32);
  });
}

test('every POST carries a JSON body and a request id of its own, on the visit of the page', async () => {
  page();
  const sent = serve(json({}), json({}));
  await post('/api/login/cancel');
  await post('/api/login', { username: 'a', password: 'b' });
  expect(sent.map(({ init }) => [init.method, init.body])).toEqual([
    ['POST', '{}'],
    ['POST', '{"username":"a","password":"b"}'],
  ]);
  for (const call of sent) {
    expect(header(call, 'Content-Type')).toBe('application/json');
    expect(header(call, 'X-Request-Id')).toMatch(hex32);
  }
  expect(header(sent[0], 'X-Request-Id')).not.toBe(header(sent[1], 'X-Request-Id'));
  expect(header(sent[0], 'X-Visit')).toBe(header(sent[1], 'X-Visit'));
});

const repeatable = [
  { case: 'GET', send: () => get('/api/rows', { month: '202601' }) },
  { case: 'POST', send: () => post('/api/save', { code: '1' }) },
];

for (const { case: name, send } of repeatable) {
  test(`a ${name} that got no answer goes again, request id and all, until the server answers`, async () => {
    const seen = page();
    const sent = serve('lost', new Response('Bad Gateway', { status: 502 }), json({ done: true }));
    expect(await send()).toEqual({ done: true });
    expect(sent).toHaveLength(3);
    const request = ({ url, init }: Sent) => ({ url, method: init.method, body: init.body, headers: [...new Headers(init.headers)] });
    expect(sent.slice(1).map(request)).toEqual([request(sent[0]), request(sent[0])]);
    expect(seen).toMatchObject({ troubles: 1, cleared: 1 });
  });
}

/** A server out of reach until the clock reads `back`; then it answers. Gives the clock's time at each try. */
function unreachableUntil(back: number): number[] {
  const tries: number[] = [];
  globalThis.fetch = () => {
    tries.push(now);
    return now < back ? Promise.reject(new TypeError('Failed to fetch')) : Promise.resolve(json({ done: true }));
  };
  return tries;
}

const outages = [
  { case: 'back just within the minute', back: 59_999, answered: true },
  { case: 'back only after the minute', back: 60_001, answered: false },
  { case: 'never back', back: Infinity, answered: false },
];

for (const { case: name, back, answered } of outages) {
  for (const { case: method, send } of repeatable) {
    test(`a ${method} to a server ${name} ${answered ? 'gets its answer' : 'gives up with the timeout box and rejects'}`, async () => {
      const seen = page();
      const tries = unreachableUntil(back);
      const outcome = await send().then(
        (answer) => ({ answer }),
        (error: unknown) => ({ error }),
      );
      if (answered) {
        expect(outcome).toEqual({ answer: { done: true } });
        expect(seen.boxes).toEqual([]);
      } else {
        expect(outcome).toEqual({ error: expect.any(CallStopped) });
        expect((outcome as { error: unknown }).error).not.toBeInstanceOf(CallFailed);
        expect(seen.boxes).toEqual([{ kind: 'error', text: 'Timeout occurred...' }]);
        expect(Math.max(...tries)).toBeLessThan(back);
      }
      // The notice went up once and is gone either way.
      expect(seen).toMatchObject({ troubles: 1, cleared: 1 });
    });
  }
}

test('the call made as the page goes is sent once, with a request id, and never again', async () => {
  const seen = page();
  const sent = serve('lost');
  postOnLeave('/api/session/end');
  // A retry would report the trouble as soon as the failure is known, before waiting.
  await new Promise((resolve) => setImmediate(resolve));
  expect(sent).toHaveLength(1);
  expect(sent[0].init.keepalive).toBe(true);
  expect(header(sent[0], 'X-Request-Id')).toMatch(hex32);
  expect(seen.troubles).toBe(0);
});

const refusal: Message = { kind: 'information', text: 'กรุณาระบุผู้ใช้งานและรหัสผ่าน', buttons: ['OK'] };
const forbidden: Message = { kind: 'error', text: 'Forbidden', buttons: ['OK'] };
const failedAnswers = [
  { case: 'a refusal with its box', status: 200, answer: { loggedIn: false, messages: [refusal], failed: true }, keyRequired: false },
  { case: 'a demand for the setup key, with no box', status: 200, answer: { keyRequired: true, failed: true }, keyRequired: true },
  { case: 'a call the session may not make', status: 403, answer: { messages: [forbidden], failed: true }, keyRequired: false },
];

for (const { case: name, status, answer, keyRequired } of failedAnswers) {
  test(`an answer that failed rejects once its boxes are up: ${name}`, async () => {
    const seen = page();
    serve(json(answer, status));
    const outcome = await post('/api/settings/show').then(
      () => null,
      (error: unknown) => ({ error, boxesByThen: [...seen.boxes] }),
    );
    expect(outcome?.error).toBeInstanceOf(CallFailed);
    expect((outcome?.error as CallFailed).answer).toEqual(answer);
    expect(outcome?.boxesByThen).toEqual(answer.messages ?? []);
    expect(needsSetupKey(outcome?.error)).toBe(keyRequired);
  });
}

test('an answer that is no JSON object stops the call with a box naming the status', async () => {
  const seen = page();
  serve(new Response('<html>', { status: 500, statusText: 'Internal Server Error' }));
  const error = await failure(post('/api/login'));
  expect(error).toBeInstanceOf(CallStopped);
  expect(error).not.toBeInstanceOf(CallFailed);
  expect(seen.boxes).toEqual([{ kind: 'error', text: '500 Internal Server Error' }]);
});

test('an answer that went through resolves with its fields after showing its boxes', async () => {
  const seen = page();
  const note: Message = { kind: 'information', text: 'เชื่อมต่อข้อมูลสำเร็จ', buttons: ['OK'] };
  serve(json({ shown: true, messages: [note] }));
  expect(await post('/api/settings/test')).toEqual({ shown: true, messages: [note] });
  expect(seen.boxes).toEqual([note]);
});

test('a lost session is told in a box; only its OK starts the page over; the call stops', async () => {
  let pressOk = () => {};
  let boxUp = () => {};
  const asked = new Promise<void>((resolve) => (boxUp = resolve));
  const seen = page(
    () =>
      new Promise<Button>((resolve) => {
        pressOk = () => resolve('OK');
        boxUp();
      }),
  );
  serve(json({ error: 'session', message: 'session Timeout. กรุณาเข้าใช้งานใหม่' }, 401));
  const outcome = failure(post('/api/login'));
  await asked;
  expect(seen.confirmations).toEqual([{ kind: 'warning', text: 'session Timeout. กรุณาเข้าใช้งานใหม่' }]);
  expect(seen.sessionsLost).toBe(0);
  pressOk();
  expect(await outcome).toBeInstanceOf(CallStopped);
  expect(seen.sessionsLost).toBe(1);
  expect(seen.boxes).toEqual([]);
});

const note: Message = { kind: 'information', text: 'พบข้อมูล 3 รายการ', buttons: ['OK'] };
const question: Message = { kind: 'confirmation', text: 'ต้องการลบข้อมูลหรือไม่', buttons: ['Yes', 'No'] };
const replies: { press: Button; agreed: boolean }[] = [
  { press: 'Yes', agreed: true },
  { press: 'No', agreed: false },
  { press: 'OK', agreed: true },
];

for (const { press, agreed } of replies) {
  test(`ask: the answer's last box waits for the user, who presses ${press}`, async () => {
    const seen = page(() => Promise.resolve(press));
    serve(json({ count: 3, messages: [note, question] }));
    expect(await ask<{ count: number }>('/api/rows/delete/check')).toEqual({
      answer: { count: 3, messages: [note, question] },
      reply: press,
      agreed,
    });
    expect(seen.boxes).toEqual([note]);
    expect(seen.confirmations).toEqual([question]);
  });
}

test('ask: an answer without a box has no reply and does not go ahead', async () => {
  page();
  serve(json({ count: 0 }));
  expect(await ask('/api/rows/delete/check')).toEqual({ answer: { count: 0 }, reply: null, agreed: false });
});

test('ask: a refusal rejects and asks nothing', async () => {
  const seen = page();
  serve(json({ messages: [refusal], failed: true }));
  expect(await failure(ask('/api/rows/delete/check'))).toBeInstanceOf(CallFailed);
  expect(seen.confirmations).toEqual([]);
  expect(seen.boxes).toEqual([refusal]);
});
