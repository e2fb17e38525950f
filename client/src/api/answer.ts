export type MessageKind = 'information' | 'warning' | 'confirmation' | 'plain' | 'error';
export type Button = 'OK' | 'Yes' | 'No';

/** A message box as the server words it. */
export interface Message {
  kind: MessageKind;
  text: string;
  buttons?: Button[];
}

/** Fields that any answer of the server may carry besides its own. */
export interface Answer {
  messages?: Message[];
  failed?: boolean;
}

/** The call went no further and the user has already been told why: callers just stop. */
export class CallStopped extends Error {}

/**
 * The server answered `failed: true`: it refused the action, and its boxes have been shown.
 * The answer stays readable for callers that act on its other fields.
 */
export class CallFailed extends CallStopped {
  readonly answer: Answer & Record<string, unknown>;

  constructor(path: string, answer: Answer & Record<string, unknown>) {
    super(`${path} failed`);
    this.name = 'CallFailed';
    this.answer = answer;
  }
}

/**
 * No usable answer came back: the session was lost, the server refused the request itself, or it
 * could not be reached in time.
 */
export class CallAbandoned extends CallStopped {
  constructor(reason: string) {
    super(reason);
    this.name = 'CallAbandoned';
  }
}
