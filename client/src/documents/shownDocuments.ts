import { clearDocument, createDocumentSlot } from './DocumentFrame';

// The documents the tabs show; they outlive the tabs' visits, not the session.
export const payslipDocument = createDocumentSlot();
export const summaryDocument = createDocumentSlot();
export const transferDocument = createDocumentSlot();
export const withholdingDocument = createDocumentSlot();
export const yearlyAttachmentDocument = createDocumentSlot();
export const certificatesDocument = createDocumentSlot();

export function resetShownDocuments() {
  clearDocument(payslipDocument);
  clearDocument(summaryDocument);
  clearDocument(transferDocument);
  clearDocument(withholdingDocument);
  clearDocument(yearlyAttachmentDocument);
  clearDocument(certificatesDocument);
}
