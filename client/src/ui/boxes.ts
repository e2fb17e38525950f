import type { Button, Message } from '../api';
import { createStore } from './store';

// A box shows a Message as the API declares it: kinds and buttons are declared there, once.
export interface OpenBox {
  message: Message;
  /** Set for a confirmation: someone waits for the button, so the box stays until answered. */
  reply?: (button: Button) => void;
}

/** The boxes of one page: at most one open, and those waiting behind a confirmation. */
export function createBoxQueue() {
  const shown = createStore<OpenBox | null>(null);
  const waiting: OpenBox[] = [];

  // A later box replaces an ordinary box still open, but never a confirmation: its answer
  // decides what happens next, so later boxes wait, in order, until it is answered.
  const present = (box: OpenBox) => {
    if (shown.get()?.reply) waiting.push(box);
    else shown.set(box);
  };

  return {
    shown,
    /** The user pressed a button of the open box. */
    answer: (box: OpenBox, button: Button) => {
      if (shown.get() !== box) return;
      shown.set(null);
      box.reply?.(button);
      for (const next of waiting.splice(0)) present(next);
    },
    /** Shows boxes that only inform, in order; each replaces the one before. */
    showBoxes: (messages: Message[]) => {
      for (const message of messages) present({ message });
    },
    /** Shows a box that stays until the user presses one of its buttons, and resolves with it. */
    confirm: (message: Message) =>
      new Promise<Button>((resolve) => {
        present({ message, reply: resolve });
      }),
  };
}

export const pageBoxes = createBoxQueue();
export const { showBoxes, confirm } = pageBoxes;
