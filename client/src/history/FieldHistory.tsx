import { Alert, Button, DatePicker, Input, Select } from 'antd';
import dayjs, { type Dayjs } from 'dayjs';
import { useMemo, useState } from 'react';
import { act, api, type AuditedField, type FieldAnswer } from '../api';
import { DataGrid } from '../ui/grid';
import { fieldColumns, type FieldRow } from './historyColumns';

const byId = (row: FieldRow) => String(row.id);

const fields: { value: AuditedField; label: string }[] = [
  { value: 'banknumber', label: 'เปลี่ยนเลขที่บัญชี' },
  { value: 'name', label: 'เปลี่ยนชื่อ' },
  { value: 'money', label: 'จำนวนเงินเกิน' },
];

const dayText = (day: Dayjs) => day.format('DD/MM/BBBB');

/**
 * The auditor's question "who changed this account, and when" on one screen: one field across
 * every month over a range of days (this year up to today unless changed), of the session's
 * group only, newest first.
 */
export function FieldHistory() {
  const [field, setField] = useState<AuditedField>('banknumber');
  const [from, setFrom] = useState<Dayjs>(() => dayjs().startOf('year'));
  const [to, setTo] = useState<Dayjs>(() => dayjs());
  const [over, setOver] = useState('');
  const [answer, setAnswer] = useState<FieldAnswer | null>(null);
  const [loading, setLoading] = useState(false);

  const search = act(async () => {
    setLoading(true);
    try {
      setAnswer(
        await api.history.field({ field, from: from.format('YYYY-MM-DD'), to: to.format('YYYY-MM-DD'), over: field === 'money' && over.trim() ? over.trim() : undefined }),
      );
    } finally {
      setLoading(false);
    }
  });

  const rows = useMemo(
    () => (answer && 'rows' in answer ? answer.rows.map((row): FieldRow => ({ ...row, actionName: answer.actions[row.action] ?? row.action })) : []),
    [answer],
  );
  const missing = answer && 'missing' in answer ? answer.missing : null;

  return (
    <>
      <div className="history-bar">
        <Select size="small" className="history-box" data-testid="historyField" value={field} options={fields} onChange={(next: AuditedField) => setField(next)} />
        {field === 'money' && <Input size="small" className="history-over" data-testid="historyOver" inputMode="decimal" placeholder="บาท" value={over} onChange={(event) => setOver(event.target.value)} />}
        <span>ตั้งแต่</span>
        <DatePicker size="small" data-testid="historyFrom" format={dayText} allowClear={false} value={from} onChange={(day) => day && setFrom(day)} />
        <span>ถึง</span>
        <DatePicker size="small" data-testid="historyTo" format={dayText} allowClear={false} value={to} onChange={(day) => day && setTo(day)} />
        <Button size="small" type="primary" data-testid="historyFieldSearch" onClick={search}>
          ค้นหา
        </Button>
      </div>
      {missing !== null ? (
        <Alert data-testid="historyMissing" type="warning" showIcon message={missing} />
      ) : (
        <DataGrid<FieldRow> testId="historyFieldGrid" className="history-grid" columns={fieldColumns} rows={rows} loading={loading} rowKey={byId} readOnly emptyText={answer ? 'ไม่มีรายการ' : undefined} />
      )}
    </>
  );
}
