import { DatePicker } from 'antd';
import type { Dayjs } from 'dayjs';
import { monthKeyOf, type BulkMonth } from '../api';
import { monthYear } from '../workspace/MonthSelector';

interface MonthBoxProps {
  testId: string;
  label: string;
  value: Dayjs | null;
  onChange: (month: Dayjs | null) => void;
  clearable: boolean;
}

/** A labelled month picker of the dialog, shown as the main window's month is. */
export function MonthBox({ testId, label, value, onChange, clearable }: MonthBoxProps) {
  return (
    <>
      <span className="bulk-label">{label}</span>
      <DatePicker
        data-testid={testId}
        className="bulk-month"
        picker="month"
        format={monthYear}
        allowClear={clearable}
        value={value}
        onChange={(month: Dayjs | null) => onChange(month)}
      />
    </>
  );
}

/** Only the month counts; a blank picker sends nothing and the server reads the zero month. */
export const bulkMonthOf = (month: Dayjs | null): BulkMonth => (month ? monthKeyOf(month) : '');
