import { Progress, Spin } from 'antd';
import { createStore } from './store';

/** What a long piece of work has done so far, counted in its own units ("ใบ", "หน้า"). */
export interface MaskProgress {
  percent: number;
  done: number;
  total: number;
  unit: string;
}

const pending = createStore(0);
const progress = createStore<MaskProgress | null>(null);

/** Covers the window with "Loading data..." until the work is done. */
export async function withBusyMask<T>(work: () => Promise<T>): Promise<T> {
  pending.set(pending.get() + 1);
  try {
    return await work();
  } finally {
    pending.set(pending.get() - 1);
    if (pending.get() === 0) progress.set(null);
  }
}

/** Shows how far the masked work has got, below the mask's text, until the mask goes. */
export function showMaskProgress(shown: MaskProgress) {
  if (pending.get() > 0) progress.set(shown);
}

const counted = (value: number) => value.toLocaleString('en-US');

export function BusyMaskHost() {
  const shown = progress.use();
  if (pending.use() === 0) return null;
  return (
    <div data-testid="busyMask" className="busy-mask">
      <div className="busy-mask-box">
        <div className="busy-mask-line">
          <Spin />
          <span>Loading data...</span>
        </div>
        {shown && (
          <div className="busy-mask-progress">
            <Progress data-testid="busyProgress" percent={shown.percent} showInfo={false} />
            <span data-testid="busyProgressText">
              {`พิมพ์แล้ว ${counted(shown.done)} จาก ${counted(shown.total)} ${shown.unit}`}
            </span>
          </div>
        )}
      </div>
    </div>
  );
}
