import { Segmented } from 'antd';
import { useState } from 'react';
import { FieldHistory } from './FieldHistory';
import { MonthHistory } from './MonthHistory';
import './history.css';

type Mode = 'month' | 'field';

const modes: { value: Mode; label: string }[] = [
  { value: 'month', label: 'ประวัติรายเดือน' },
  { value: 'field', label: 'ติดตามข้อมูล' },
];

/** The change history: the searched month's records, or one field followed across every month. */
export function HistoryTab() {
  const [mode, setMode] = useState<Mode>('month');
  return (
    <div className="history-tab">
      <Segmented size="small" data-testid="historyMode" className="history-mode" value={mode} options={modes} onChange={setMode} />
      {mode === 'month' ? <MonthHistory /> : <FieldHistory />}
    </div>
  );
}
