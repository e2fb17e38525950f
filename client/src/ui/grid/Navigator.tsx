import {
  CaretLeftOutlined,
  CaretRightOutlined,
  CheckOutlined,
  CloseOutlined,
  EditOutlined,
  MinusOutlined,
  PlusOutlined,
  ReloadOutlined,
  StepBackwardOutlined,
  StepForwardOutlined,
} from '@ant-design/icons';
import { Button } from 'antd';
import type { MouseEvent, ReactNode } from 'react';
import { confirm } from '../boxes';
import './grid.css';

export type NavigatorButton = 'first' | 'prior' | 'next' | 'last' | 'insert' | 'delete' | 'edit' | 'post' | 'cancel' | 'refresh';

const buttons: { name: NavigatorButton; hint: string; icon: ReactNode; whileEditing: boolean }[] = [
  { name: 'first', hint: 'First', icon: <StepBackwardOutlined />, whileEditing: false },
  { name: 'prior', hint: 'Prior', icon: <CaretLeftOutlined />, whileEditing: false },
  { name: 'next', hint: 'Next', icon: <CaretRightOutlined />, whileEditing: false },
  { name: 'last', hint: 'Last', icon: <StepForwardOutlined />, whileEditing: false },
  { name: 'insert', hint: 'Insert', icon: <PlusOutlined />, whileEditing: false },
  { name: 'delete', hint: 'Delete', icon: <MinusOutlined />, whileEditing: false },
  { name: 'edit', hint: 'Edit', icon: <EditOutlined />, whileEditing: false },
  { name: 'post', hint: 'Post', icon: <CheckOutlined />, whileEditing: true },
  { name: 'cancel', hint: 'Cancel', icon: <CloseOutlined />, whileEditing: true },
  { name: 'refresh', hint: 'Refresh', icon: <ReloadOutlined />, whileEditing: false },
];

export type NavigatorProps = {
  /** The bar's test id; each button's is `<name>-<button>`. */
  name: string;
  /** The whole bar. */
  disabled?: boolean;
  /** While editing only post and cancel work; while browsing all but those two. */
  editing?: boolean;
  /** Delete asks "Delete record?" (Yes/No) first and calls onDelete only on Yes. */
  confirmDelete?: boolean;
} & Partial<Record<`on${Capitalize<NavigatorButton>}`, () => void>>;

const handlerName = (button: NavigatorButton) => `on${button[0].toUpperCase()}${button.slice(1)}` as `on${Capitalize<NavigatorButton>}`;

// The buttons never take the focus, so that pressing one leaves an open row editor open.
const keepFocus = (event: MouseEvent) => event.preventDefault();

/** A record navigator bar: first, prior, next, last, insert, delete, edit, post, cancel, refresh. A button without its callback stays disabled. */
export function Navigator(props: NavigatorProps) {
  const { name, disabled = false, editing = false, confirmDelete = false, onDelete } = props;
  const actionOf = (button: NavigatorButton) => {
    if (button !== 'delete' || !confirmDelete || !onDelete) return props[handlerName(button)];
    return () =>
      void confirm({ kind: 'confirmation', text: 'Delete record?', buttons: ['Yes', 'No'] }).then((reply) => {
        if (reply === 'Yes') onDelete();
      });
  };
  return (
    <div data-testid={name} className="grid-navigator" role="toolbar">
      {buttons.map(({ name: button, hint, icon, whileEditing }) => {
        const action = actionOf(button);
        return (
          <Button
            key={button}
            size="small"
            data-testid={`${name}-${button}`}
            title={hint}
            aria-label={hint}
            icon={icon}
            disabled={disabled || !action || whileEditing !== editing}
            onMouseDown={keepFocus}
            onClick={action}
          />
        );
      })}
    </div>
  );
}
