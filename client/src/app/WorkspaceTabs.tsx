import { Tabs } from 'antd';
import type { ReactNode } from 'react';
import { tabItems } from '../ui/tabs';
import { keysOf, sheets, tabSetTestIds, type FrontTabs, type TabKey, type TabSet } from '../workspace/tabs';
import './mainWindow.css';

interface WorkspaceTabsProps {
  set: TabSet;
  front: FrontTabs;
  onUserChoice: (key: TabKey) => void;
  contents?: Partial<Record<TabKey, ReactNode>>;
}

/** One tab set of the main window; only the user's own clicks reach onUserChoice. */
export function WorkspaceTabs({ set, front, onUserChoice, contents }: WorkspaceTabsProps) {
  const items = tabItems(keysOf(set).map((key) => ({ key, ...sheets[key], content: contents?.[key] })));
  return (
    <Tabs
      data-testid={tabSetTestIds[set]}
      className="workspace-tabs"
      activeKey={front[set]}
      onChange={(key) => onUserChoice(key as TabKey)}
      items={items}
    />
  );
}
