// The grid toolkit: one DataGrid for every list, its column description and the navigator bar.
export { DataGrid, type DataGridHandle, type DataGridProps, type GridEditing, type GridFiltering } from './DataGrid';
export type { ChoiceEditor, GridColumn, GridEditor, GridFilterBox } from './columns';
export { formatAmount, formatTotal, parseDecimal, sumDecimals, type ColumnKind, type Decimal, type FieldFilter, type Move, type SortKey } from './logic';
export { Navigator, type NavigatorButton, type NavigatorProps } from './Navigator';
export { ExportButton, rowsAsShown, saveExport, type ExportedFile } from './ExportButton';
