import { DatePicker } from 'antd';
import type { Dayjs } from 'dayjs';
import './workspace.css';

const buddhistYear = (date: Dayjs) => date.format('BBBB');

interface YearPickerProps {
  year: Dayjs | null;
  onChange: (year: Dayjs | null) => void;
}

/** The yearly export's year; empty until the user picks one. */
export function YearPicker({ year, onChange }: YearPickerProps) {
  return <DatePicker data-testid="UniDateTimePicker2" className="year-picker" picker="year" format={buddhistYear} value={year} onChange={onChange} />;
}
