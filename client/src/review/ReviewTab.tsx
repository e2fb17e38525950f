import { Input } from 'antd';
import { useEffect, useMemo, useRef, useState } from 'react';
import { act, api, type MonthKey, type ReviewRow } from '../api';
import { DataGrid, ExportButton, rowsAsShown, saveExport, type DataGridHandle } from '../ui/grid';
import { useWorkspace } from '../workspace/WorkspaceContext';
import { MonthChart } from './MonthChart';
import { reviewColumns } from './reviewColumns';
import { exceeds, thresholdOf } from './threshold';
import './review.css';

const byCode = (row: ReviewRow) => row.code;

interface ReadRows {
  month: MonthKey | null;
  rows: ReviewRow[];
  loading: boolean;
}

/**
 * The searched month against the month before, per employee, the largest change first (the
 * server's order), narrowed to changes above the typed amount; below it the twelve months' chart.
 */
export function ReviewTab() {
  const { searchedMonth, searches } = useWorkspace();
  const [read, setRead] = useState<ReadRows>({ month: null, rows: [], loading: false });
  const [thresholdText, setThresholdText] = useState('');
  const grid = useRef<DataGridHandle<ReviewRow>>(null);
  const latest = useRef(0);

  useEffect(() => {
    const ticket = ++latest.current;
    act(async () => {
      setRead((before) => ({ ...before, loading: true }));
      try {
        const { rows } = await api.review.month(searchedMonth);
        if (ticket === latest.current) setRead({ month: searchedMonth, rows, loading: false });
      } finally {
        if (ticket === latest.current) setRead((before) => ({ ...before, loading: false }));
      }
    })();
  }, [searchedMonth, searches]);

  const threshold = useMemo(() => thresholdOf(thresholdText), [thresholdText]);
  const shownRows = useMemo(() => read.rows.filter((row) => exceeds(row.change, threshold)), [read.rows, threshold]);

  const exportFile = async () => {
    if (read.month === null) return null;
    const order = (await rowsAsShown(grid, shownRows)).map(byCode);
    return api.review.exportMonth(read.month, order);
  };

  return (
    <div className="review-tab">
      <div className="review-bar">
        <span>แสดงเฉพาะผลต่างเกิน</span>
        <Input
          data-testid="reviewThreshold"
          className="review-threshold"
          value={thresholdText}
          status={threshold.kind === 'invalid' ? 'error' : undefined}
          inputMode="decimal"
          allowClear
          onChange={(event) => setThresholdText(event.target.value)}
        />
        <span>บาท</span>
        {threshold.kind === 'invalid' && <span className="review-error">กรุณาระบุจำนวนเงินเป็นตัวเลขไม่ติดลบ</span>}
        <span className="review-count">
          {shownRows.length} จาก {read.rows.length} คน
        </span>
        <ExportButton testId="reviewExport" onClick={() => act(() => saveExport(exportFile))()} />
      </div>
      <DataGrid<ReviewRow> ref={grid} testId="reviewGrid" className="review-grid" columns={reviewColumns} rows={shownRows} loading={read.loading} rowKey={byCode} readOnly />
      <MonthChart month={searchedMonth} searches={searches} />
    </div>
  );
}
