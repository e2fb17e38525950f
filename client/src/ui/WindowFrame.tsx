import { CloseOutlined } from '@ant-design/icons';
import { Button } from 'antd';
import type { ReactNode } from 'react';

interface WindowFrameProps {
  testId: string;
  caption: string;
  className?: string;
  /** A close button in the title bar (test id `<testId>Close`). */
  onClose?: () => void;
  children: ReactNode;
}

/** A screen drawn as a window: a title bar with the caption over the body. */
export function WindowFrame({ testId, caption, className, onClose, children }: WindowFrameProps) {
  return (
    <div data-testid={testId} className={`window ${className ?? ''}`}>
      <div data-testid={`${testId}Caption`} className="window-caption">
        {caption}
        {onClose && (
          <Button
            size="small"
            type="text"
            className="window-close"
            data-testid={`${testId}Close`}
            aria-label="Close"
            icon={<CloseOutlined />}
            onClick={onClose}
          />
        )}
      </div>
      <div className="window-body">{children}</div>
    </div>
  );
}
