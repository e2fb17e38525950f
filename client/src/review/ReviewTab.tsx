import { Input } from 'antd';
import { useMemo, useRef, useState } from 'react';
import { act, api, type ReviewRow } from '../api';
import { MonthBooks } from '../books/MonthBooks';
import { DataGrid, ExportButton, rowsAsShown, saveExport, type DataGridHandle } from '../ui/grid';
import { useMonthRead } from '../workspace/useMonthRead';
import { MonthChart } from './MonthChart';
import { reviewColumns, reviewTotals } from './reviewColumns';
import { exceeds, thresholdOf } from './threshold';
import './review.css';

const byCode = (row: ReviewRow) => row.code;

/**
 * The searched month against the month before, per employee, the largest change first (the
 * server's order), narrowed to changes above the typed amount; below it the twelve months' chart.
 */
export function ReviewTab() {
  const [thresholdText, setThresholdText] = useState('');
  const grid = useRef<DataGridHandle<ReviewRow>>(null);
  const read = useMonthRead('review', api.review.month);
  const rows = useMemo(() => read.answer?.rows ?? [], [read.answer]);
  // The grid is built once the list's call is out, while the server works on it: built with the
  // tab, it held the call back. Once built it stays, whatever the later reads answer.
  const [gridBuilt, setGridBuilt] = useState(false);
  if (!gridBuilt && (read.loading || read.answer !== null)) setGridBuilt(true);

  const threshold = useMemo(() => thresholdOf(thresholdText), [thresholdText]);
  const shownRows = useMemo(() => rows.filter((row) => exceeds(row.change, threshold)), [rows, threshold]);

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
          {shownRows.length} จาก {rows.length} คน
        </span>
        <MonthBooks tab="review" />
        <ExportButton testId="reviewExport" onClick={() => act(() => saveExport(exportFile))()} />
      </div>
      {gridBuilt ? (
        <DataGrid<ReviewRow>
          ref={grid}
          testId="reviewGrid"
          className="review-grid"
          columns={reviewColumns}
          rows={shownRows}
          loading={read.loading}
          rowKey={byCode}
          totals={reviewTotals}
          readOnly
        />
      ) : (
        <div className="review-grid" />
      )}
      <MonthChart month={read.month} listed={read.answer} />
    </div>
  );
}
