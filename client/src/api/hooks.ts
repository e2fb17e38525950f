import type { Button, Message } from './answer';

/**
 * What the API needs from the page. The API never draws anything itself; the app wires these
 * to its boxes and notices once at start-up.
 */
export interface ApiHooks {
  /** Shows boxes in order; a later box replaces an ordinary one still open. */
  showMessages(messages: Message[]): void;
  /** Shows a box that stays until answered, and resolves with the button pressed. */
  confirm(message: Message): Promise<Button>;
  /** A call cannot reach the server; the function returned gives the all-clear. */
  connectionTrouble(): () => void;
  /** The session is gone and the user has acknowledged it: start over. */
  sessionLost(): void;
}

const unwired = (): never => {
  throw new Error('The API is used before connectApi');
};

let current: ApiHooks = {
  showMessages: unwired,
  confirm: unwired,
  connectionTrouble: unwired,
  sessionLost: unwired,
};

export function connectApi(hooks: ApiHooks) {
  current = hooks;
}

export const hooks = () => current;
