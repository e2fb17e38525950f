import { Button, DatePicker } from 'antd';
import { SearchOutlined } from '@ant-design/icons';
import type { Dayjs } from 'dayjs';
import './workspace.css';

// Shown as MM/yyyy with the Buddhist year (12/2569); the value stays an
// ordinary date. Every month picker of the system shows months this way.
export const monthYear = (date: Dayjs) => date.format('MM/BBBB');

interface MonthSelectorProps {
  month: Dayjs;
  onChange: (month: Dayjs) => void;
  onSearch: () => void;
}

export function MonthSelector({ month, onChange, onSearch }: MonthSelectorProps) {
  return (
    <div className="month-selector">
      <span className="month-selector-label">กำหนดเดือนปี</span>
      <DatePicker
        data-testid="UniDateTimePicker1"
        picker="month"
        format={monthYear}
        allowClear={false}
        value={month}
        onChange={(value) => value && onChange(value)}
      />
      <Button data-testid="UniButton4" icon={<SearchOutlined />} onClick={onSearch}>
        ค้นหา
      </Button>
    </div>
  );
}
