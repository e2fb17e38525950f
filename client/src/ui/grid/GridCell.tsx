import type { CustomCellRendererProps } from 'ag-grid-react';
import type { ReactNode } from 'react';
import { CellEditor } from './RowEditor';
import { runtimeOf } from './runtime';

/** A cell of the pinned rows and of the editor's columns: its shown value, a flag's box, a total, or the editor of the row. */
export function GridCell(props: CustomCellRendererProps) {
  const runtime = runtimeOf(props);
  const field = props.column?.getColId() ?? '';
  const { node } = props;
  const editing = runtime.store.useSelect(() => runtime.isEditingNode(node));

  if (node.rowPinned === 'bottom') return <>{(props.data as Record<string, ReactNode> | undefined)?.[field]}</>;
  const column = runtime.column(field);
  if (editing && column?.editor && runtime.edits(field)) {
    return <CellEditor runtime={runtime} field={column.editsField ?? field} testId={`editor-${field}`} editor={column.editor} />;
  }
  if (column?.kind === 'flag' && !column.format) return <FlagCell {...props} />;
  return <>{props.valueFormatted ?? props.value}</>;
}

/** A flag as a box that shows it: a plain one, since a list may draw it on every row. */
export function FlagCell(props: CustomCellRendererProps) {
  return <input type="checkbox" className="grid-flag" checked={props.value === true} readOnly tabIndex={-1} />;
}
