import { Spin } from 'antd';
import { createStore } from './store';

const pending = createStore(0);

/** Covers the window with "Loading data..." until the work is done. */
export async function withBusyMask<T>(work: () => Promise<T>): Promise<T> {
  pending.set(pending.get() + 1);
  try {
    return await work();
  } finally {
    pending.set(pending.get() - 1);
  }
}

export function BusyMaskHost() {
  if (pending.use() === 0) return null;
  return (
    <div data-testid="busyMask" className="busy-mask">
      <div className="busy-mask-box">
        <Spin />
        <span>Loading data...</span>
      </div>
    </div>
  );
}
