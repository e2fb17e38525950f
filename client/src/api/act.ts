import { CallStopped } from './answer';
import { hooks } from './hooks';

/**
 * Turns async work into an event handler. A stopped call has already told the user why;
 * anything else is a fault of the page and is shown as such.
 */
export function act(work: () => Promise<unknown>): () => void {
  return () => {
    work().catch((error: unknown) => {
      if (error instanceof CallStopped) return;
      hooks().showMessages([{ kind: 'error', text: error instanceof Error ? error.message : String(error) }]);
    });
  };
}
