import { Button, Modal } from 'antd';
import {
  CloseCircleFilled,
  ExclamationCircleFilled,
  InfoCircleFilled,
  QuestionCircleFilled,
} from '@ant-design/icons';
import type { ReactNode } from 'react';
import type { MessageKind } from '../api';
import { pageBoxes } from './boxes';

const icons: Record<MessageKind, ReactNode> = {
  information: <InfoCircleFilled className="msgbox-icon msgbox-icon-information" />,
  warning: <ExclamationCircleFilled className="msgbox-icon msgbox-icon-warning" />,
  confirmation: <QuestionCircleFilled className="msgbox-icon msgbox-icon-confirmation" />,
  error: <CloseCircleFilled className="msgbox-icon msgbox-icon-error" />,
  plain: null,
};

export function MessageBoxHost() {
  const box = pageBoxes.shown.use();
  if (!box) return null;
  const { kind, text, buttons = ['OK'] } = box.message;
  return (
    // No open/close animation: a box is there, answerable, the moment it is shown. It lies over
    // the busy mask (z-index 2000): a box awaited during masked work, such as the lost-session
    // box of a Search, must take its button.
    <Modal
      open
      centered
      zIndex={2500}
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
            <Button key={button} type={index === 0 ? 'primary' : 'default'} autoFocus={index === 0} onClick={() => pageBoxes.answer(box, button)}>
              {button}
            </Button>
          ))}
        </div>
      </div>
    </Modal>
  );
}
