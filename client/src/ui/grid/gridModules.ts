import {
  CellStyleModule,
  ClientSideRowModelApiModule,
  ClientSideRowModelModule,
  ColumnApiModule,
  ExternalFilterModule,
  ModuleRegistry,
  PinnedRowModule,
  RenderApiModule,
  RowApiModule,
  RowSelectionModule,
  ScrollApiModule,
  TextFilterModule,
} from 'ag-grid-community';

// Only what DataGrid uses, so that the grid's code stays a fraction of AG Grid's; registered as
// the grid's code loads, with the first list shown.
ModuleRegistry.registerModules([
  ClientSideRowModelModule,
  ClientSideRowModelApiModule,
  RowApiModule,
  ScrollApiModule,
  ColumnApiModule,
  RenderApiModule,
  RowSelectionModule,
  PinnedRowModule,
  ExternalFilterModule,
  TextFilterModule,
  CellStyleModule,
]);
