// The one API module that screens import. Calls are grouped as the server's folders are.
import { books } from './books';
import { bulk } from './bulk';
import { catalogue } from './catalogue';
import { documents } from './documents';
import { documentExports } from './documentExports';
import { history } from './history';
import { ledger } from './ledger';
import { login } from './login';
import { lookups } from './lookups';
import { monthTax } from './monthTax';
import { personnel } from './personnel';
import { personnelImport } from './personnelImport';
import { review } from './review';
import { session } from './session';
import { taxYear } from './taxYear';
import { transfer } from './transfer';
import { withholding } from './withholding';
import { workspace } from './workspace';

export const api = { session, login, workspace, personnel, personnelImport, lookups, catalogue, ledger, bulk, books, documents, documentExports, transfer, withholding, taxYear, monthTax, review, history };

export { act } from './act';
export { CallFailed, CallStopped } from './answer';
export type { Answer, Button, Message, MessageKind } from './answer';
export type { BooksState, MonthClose } from './books';
export type { BulkCopied, BulkDeleted, BulkMonth } from './bulk';
export type { CallProgress } from './progress';
export type { Item, ItemValues, TaxMark } from './catalogue';
export type { DocumentMade, PayslipRequest } from './documents';
export type { MonthlyPivotRow, YearlyTotal } from './documentExports';
export type { AuditedField, ChangeRecord, FieldAnswer, FieldChange, FieldLabels, FieldQuery, HistoryAnswer, HistoryFilter, HistoryUser, RestoreState } from './history';
export { connectApi, type ApiHooks } from './hooks';
export type { ItemPayment, LedgerKind, PaymentId, PaymentRef, PaymentValues, PersonPayment } from './ledger';
export { needsSetupKey, type DatabaseSettings, type NewDatabaseSettings, type StoredSettings } from './login';
export type { Choice, Position, SessionLookups, Status } from './lookups';
export { monthKeyOf, type MonthKey } from './month';
export type { ChosenLine, MonthTaxRow, StoredTaxProfile, TaxProfileValues } from './monthTax';
export {
  personnelFilterFields,
  type Employee,
  type EmployeeKey,
  type EmployeeValues,
  type PersonnelFilter,
  type PersonnelFilterField,
  type PictureMode,
} from './personnel';
export type { ImportAction, ImportChange, ImportRow } from './personnelImport';
export type { MonthTotal, ReviewRow } from './review';
export type { Rows, SavedRow } from './rows';
export type { SessionInfo } from './session';
export type { IssuedDate, TaxYear, TaxYearRow } from './taxYear';
export type { TransferRow } from './transfer';
export type { PaidDate, WithholdingRow } from './withholding';
export type { DownloadedFile } from './transport';
export type { WorkspaceInfo } from './workspace';
