import { Button, Modal } from 'antd';
import {
  CloseCircleFilled,
  ExclamationCircleFilled,
  InfoCircleFilled,
  QuestionCircleFilled,
} from '@ant-design/icons';
import type { ReactNode } from 'react';
import { createStore } from './store';

export type BoxKind = 'information' | 'warning' | 'confirmation' | 'plain' | 'error';
export type BoxButton = 'OK' | 'Yes' | 'No';

export interface BoxMessage {
  kind: BoxKind;
  text: string;
  buttons?: BoxButton[];
}

interface OpenBox {
  message: BoxMessage;
  answer: (button: BoxButton | null) => void;
}

const openBox = createStore<OpenBox | null>(null);

/**
 * Shows a box and resolves with the button the user pressed, or with null
 * when a later box replaced this one before it was answered.
 */
export function showBox(message: BoxMessage): Promise<BoxButton | null> {
  openBox.get()?.answer(null);
  return new Promise((resolve) => {
    const answer = (button: BoxButton | null) => {
      if (openBox.get()?.answer === answer) openBox.set(null);
      resolve(button);
    };
    openBox.set({ message, answer });
  });
}

/** Shows the boxes of one answer in order; each replaces the one before. */
export function showBoxes(messages: BoxMessage[]): Promise<BoxButton | null> {
  let last: Promise<BoxButton | null> = Promise.resolve(null);
  for (const message of messages) last = showBox(message);
  return last;
}

const icons: Record<BoxKind, ReactNode> = {
  information: <InfoCircleFilled className="msgbox-icon msgbox-icon-information" />,
  warning: <ExclamationCircleFilled className="msgbox-icon msgbox-icon-warning" />,
  confirmation: <QuestionCircleFilled className="msgbox-icon msgbox-icon-confirmation" />,
  error: <CloseCircleFilled className="msgbox-icon msgbox-icon-error" />,
  plain: null,
};

export function MessageBoxHost() {
  const box = openBox.use();
  if (!box) return null;
  const { kind, text, buttons = ['OK'] } = box.message;
  return (
    // No open/close animation: a box is there, answerable, the moment it is shown.
    <Modal
      open
      centered
      closable={false}
      keyboard={false}
      mask={{ closable: false }}
      footer={null}
      width={440}
      destroyOnHidden
      transitionName=""
      maskTransitionName=""
    >
      <div data-testid="msgbox" data-kind={kind} className="msgbox">
        <div className="msgbox-body">
          {icons[kind]}
          <span data-testid="msgboxText" className="msgbox-text">
            {text}
          </span>
        </div>
        <div className="msgbox-buttons">
          {buttons.map((button, index) => (
            <Button key={button} type={index === 0 ? 'primary' : 'default'} autoFocus={index === 0} onClick={() => box.answer(button)}>
              {button}
            </Button>
          ))}
        </div>
      </div>
    </Modal>
  );
}
