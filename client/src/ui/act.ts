import { CallAbandoned } from '../api/api';
import { showBox } from './messageBox';

/**
 * Turns async work into an event handler. Abandoned calls have already told
 * the user why; anything else is a fault of the page and is shown as such.
 */
export function act(work: () => Promise<unknown>): () => void {
  return () => {
    work().catch((error: unknown) => {
      if (error instanceof CallAbandoned) return;
      void showBox({ kind: 'error', text: error instanceof Error ? error.message : String(error) });
    });
  };
}
