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
import { memo, useCallback, useLayoutEffect, useRef, type MouseEvent, type ReactNode } from 'react';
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

// The buttons draw again only when one changes between enabled and disabled: screens hand the
// bar new callbacks on every render, and ten buttons a bar are worth not drawing for nothing.
interface BarProps {
  name: string;
  /** The buttons that have a callback. */
  enabled: string;
  disabled: boolean;
  editing: boolean;
  press: (button: NavigatorButton) => void;
}

const Bar = memo(function Bar({ name, enabled, disabled, editing, press }: BarProps) {
  const has = new Set(enabled.split(' '));
  return (
    <div data-testid={name} className="grid-navigator" role="toolbar">
      {buttons.map(({ name: button, hint, icon, whileEditing }) => (
        <Button
          key={button}
          size="small"
          data-testid={`${name}-${button}`}
          title={hint}
          aria-label={hint}
          icon={icon}
          disabled={disabled || !has.has(button) || whileEditing !== editing}
          onMouseDown={keepFocus}
          onClick={() => press(button)}
        />
      ))}
    </div>
  );
});

/** A record navigator bar: first, prior, next, last, insert, delete, edit, post, cancel, refresh. A button without its callback stays disabled. */
export function Navigator(props: NavigatorProps) {
  const { name, disabled = false, editing = false } = props;
  // A press calls the callback of the latest render.
  const latest = useRef(props);
  useLayoutEffect(() => {
    latest.current = props;
  });
  const press = useCallback((button: NavigatorButton) => {
    const { confirmDelete = false, onDelete } = latest.current;
    if (button !== 'delete' || !confirmDelete || !onDelete) {
      latest.current[handlerName(button)]?.();
      return;
    }
    void confirm({ kind: 'confirmation', text: 'Delete record?', buttons: ['Yes', 'No'] }).then((reply) => {
      if (reply === 'Yes') latest.current.onDelete?.();
    });
  }, []);
  const enabled = buttons.flatMap(({ name: button }) => (props[handlerName(button)] ? [button] : [])).join(' ');
  return <Bar name={name} enabled={enabled} disabled={disabled} editing={editing} press={press} />;
}
