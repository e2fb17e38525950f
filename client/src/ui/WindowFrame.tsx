import type { ReactNode } from 'react';

interface WindowFrameProps {
  testId: string;
  caption: string;
  className?: string;
  children: ReactNode;
}

/** A screen drawn as a window: a title bar with the caption over the body. */
export function WindowFrame({ testId, caption, className, children }: WindowFrameProps) {
  return (
    <div data-testid={testId} className={`window ${className ?? ''}`}>
      <div data-testid={`${testId}Caption`} className="window-caption">
        {caption}
      </div>
      <div className="window-body">{children}</div>
    </div>
  );
}
