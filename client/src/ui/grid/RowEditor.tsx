import { Button, Checkbox, Input, Select } from 'antd';
import { useEffect, useState, type MouseEvent } from 'react';
import type { ChoiceEditor, GridEditor } from './columns';
import { cellText } from './logic';
import type { GridRuntime } from './runtime';

// The full-row editor: the editable cells of the row turn into these controls, and a bar
// under the row confirms or cancels. Controls carry test id `editor-<field>`.

const keepFocus = (event: MouseEvent) => event.preventDefault();

const contains = (text: string, part: string) => text.toLocaleLowerCase().includes(part.toLocaleLowerCase());

function ChoiceBox({ runtime, field, testId, editor, value }: EditorProps & { editor: ChoiceEditor; value: unknown }) {
  const options = editor.choices.map((choice) => ({ value: choice.value, label: editor.shows === 'label' ? choice.label : choice.value }));
  return (
    <Select
      size="small"
      className="grid-editor-control"
      data-testid={testId}
      value={value === null || value === undefined || value === '' ? undefined : cellText(value)}
      options={options}
      showSearch={{ filterOption: (typed, option) => contains(String(option?.label ?? ''), typed) }}
      allowClear={editor.clearable ?? false}
      onChange={(chosen?: string) => runtime.typeDraft(field, chosen ?? null)}
      getPopupContainer={runtime.popupContainer}
      popupMatchSelectWidth={false}
    />
  );
}

interface EditorProps {
  runtime: GridRuntime;
  /** The row field written. */
  field: string;
  testId: string;
}

export function CellEditor({ runtime, field, testId, editor }: EditorProps & { editor: GridEditor }) {
  const value = runtime.store.useSelect((view) => view.draft[field]);
  let control;
  if (editor === 'flag') {
    control = <Checkbox data-testid={testId} checked={value === true} onChange={(event) => runtime.typeDraft(field, event.target.checked)} />;
  } else if (typeof editor === 'object') {
    control = <ChoiceBox runtime={runtime} field={field} testId={editor.testId ?? testId} editor={editor} value={value} />;
  } else {
    control = (
      <Input
        size="small"
        className="grid-editor-control"
        data-testid={testId}
        inputMode={editor === 'text' ? undefined : 'decimal'}
        value={cellText(value)}
        onChange={(event) => runtime.typeDraft(field, event.target.value)}
      />
    );
  }
  return <div className="grid-editor">{control}</div>;
}

/** Where the bar goes: under the edited row, or over it when the grid has no room below. */
function barTop(host: HTMLElement, editingKey: string | null): number | null {
  const row =
    editingKey === null
      ? host.querySelector('.ag-grid-pinned-top-rows .ag-row')
      : host.querySelector(`.ag-grid-scrolling-container .ag-row[row-id="${CSS.escape(editingKey)}"]`);
  if (!row) return null;
  const hostBox = host.getBoundingClientRect();
  const rowBox = row.getBoundingClientRect();
  const below = rowBox.bottom - hostBox.top;
  return below + 34 > hostBox.height ? Math.max(rowBox.top - hostBox.top - 32, 0) : below;
}

/** The editor's bar (test id `rowEditor`); it follows the row as the grid scrolls. */
export function RowEditorBar({ runtime, host, layoutVersion }: { runtime: GridRuntime; host: HTMLElement; layoutVersion: number }) {
  const editingKey = runtime.store.useSelect((view) => view.editingKey);
  const [top, setTop] = useState<number | null>(null);
  useEffect(() => {
    if (editingKey === undefined) return;
    // After AG Grid has laid out the row.
    const frame = requestAnimationFrame(() => setTop(barTop(host, editingKey)));
    return () => cancelAnimationFrame(frame);
  }, [host, editingKey, layoutVersion]);
  if (editingKey === undefined) return null;
  return (
    <div data-testid="rowEditor" className="grid-row-editor-bar" style={top === null ? { visibility: 'hidden' } : { top }}>
      <Button size="small" type="primary" data-testid="rowEditor-update" onMouseDown={keepFocus} onClick={runtime.confirmEdit}>
        Update
      </Button>
      <Button size="small" data-testid="rowEditor-cancel" onMouseDown={keepFocus} onClick={runtime.cancelEdit}>
        Cancel
      </Button>
    </div>
  );
}
