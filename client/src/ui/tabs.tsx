import type { TabsProps } from 'antd';
import type { ReactNode } from 'react';

export interface TabSheet<K extends string = string> {
  key: K;
  /** The sheet's component name: the header carries it, the pane carries it + "-pane". */
  testId: string;
  caption: string;
  content?: ReactNode;
}

export function tabItems(sheets: TabSheet[]): NonNullable<TabsProps['items']> {
  return sheets.map(({ key, testId, caption, content }) => ({
    key,
    label: (
      <span data-testid={testId} className="tab-caption">
        {caption}
      </span>
    ),
    children: (
      <div data-testid={`${testId}-pane`} className="tab-pane">
        {content}
      </div>
    ),
  }));
}
