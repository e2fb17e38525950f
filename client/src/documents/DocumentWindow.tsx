import { Modal } from 'antd';
import { clearDocument, DocumentFrame, type DocumentSlot } from './DocumentFrame';

/** A document made from a tab's list, shown over the tab until the clerk closes it. */
export function DocumentWindow({ testId, title, slot }: { testId: string; title: string; slot: DocumentSlot }) {
  const shown = slot.use();
  return (
    <Modal open={shown !== null} title={title} width="90vw" footer={null} onCancel={() => clearDocument(slot)} styles={{ body: { height: '70vh', display: 'flex' } }}>
      <DocumentFrame testId={testId} slot={slot} />
    </Modal>
  );
}
