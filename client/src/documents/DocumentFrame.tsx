import { PrinterOutlined } from '@ant-design/icons';
import { Button } from 'antd';
import type { ReactNode } from 'react';
import { api } from '../api';
import { createStore, type Store } from '../ui/store';

/** What a frame shows: the server's address of the PDF and the page's own copy of it. */
export interface ShownDocument {
  url: string;
  local: string;
}

/** One frame's document; it outlives the tab's visits. */
export type DocumentSlot = Store<ShownDocument | null>;
export const createDocumentSlot = (): DocumentSlot => createStore<ShownDocument | null>(null);

/**
 * Reads the PDF behind the server's address and shows it. A frame cannot send the visit's header,
 * so the page reads the file itself and the frame shows the page's copy. On failure the frame keeps
 * what it showed.
 */
export async function showDocument(slot: DocumentSlot, url: string) {
  const pdf = await api.documents.pdf(url);
  if (!pdf) return;
  const previous = slot.get();
  slot.set({ url, local: URL.createObjectURL(new Blob([pdf], { type: 'application/pdf' })) });
  if (previous) URL.revokeObjectURL(previous.local);
}

/** The slot shows nothing again, and the page's copy of its PDF is let go. */
export function clearDocument(slot: DocumentSlot) {
  const previous = slot.get();
  slot.reset();
  if (previous) URL.revokeObjectURL(previous.local);
}

/** A frame filling its tab with the slot's PDF. */
export function DocumentFrame({ testId, slot }: { testId: string; slot: DocumentSlot }) {
  const shown = slot.use();
  return <iframe data-testid={testId} data-url={shown?.url ?? ''} className="document-frame" title={testId} src={shown?.local ?? 'about:blank'} />;
}

/** A document tab's icon button: a printer with a small mark in its corner; the hint is its tooltip. */
export function PrintButton({ testId, hint, mark, onClick }: { testId: string; hint: string; mark: ReactNode; onClick: () => void }) {
  const icon = (
    <span className="document-icon">
      <PrinterOutlined />
      <span className="document-icon-mark">{mark}</span>
    </span>
  );
  return <Button size="small" data-testid={testId} title={hint} aria-label={hint} icon={icon} onClick={onClick} />;
}
