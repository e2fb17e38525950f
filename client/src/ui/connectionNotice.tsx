import { Alert } from 'antd';
import { createStore } from './store';

const troubledCalls = createStore(0);

/** Marks one call as unable to reach the server; returns the all-clear. */
export function reportConnectionTrouble(): () => void {
  troubledCalls.set(troubledCalls.get() + 1);
  let cleared = false;
  return () => {
    if (cleared) return;
    cleared = true;
    troubledCalls.set(troubledCalls.get() - 1);
  };
}

export function ConnectionNoticeHost() {
  if (troubledCalls.use() === 0) return null;
  return (
    <div data-testid="connectionNotice" className="connection-notice">
      <Alert type="error" showIcon title="Connection Error" description="Retrying..." />
    </div>
  );
}
