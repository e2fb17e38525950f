import { ReloadOutlined, RollbackOutlined } from '@ant-design/icons';
import { Alert, Button, Select, Switch, Tooltip } from 'antd';
import { useCallback, useMemo, useRef, useState } from 'react';
import { act, api, type HistoryFilter, type HistoryUser, type MonthKey } from '../api';
import { DataGrid, ExportButton, rowsAsShown, saveExport, type DataGridHandle } from '../ui/grid';
import { catalogueList, employeeChoiceList } from '../workspace/lists';
import { personnelState, selectedEmployee } from '../workspace/personnel/personnelStore';
import { useMonthRead } from '../workspace/useMonthRead';
import { useWhileShown } from '../workspace/useWhileShown';
import { useWorkspace } from '../workspace/WorkspaceContext';
import { historyColumns, historyRow, type HistoryRow } from './historyColumns';

const byId = (row: HistoryRow) => String(row.id);

const choice = (value: string, label: string | null) => ({ value, label: label ? `${value} ${label}` : value });

const noRecords = { rows: [], actions: {} as Record<string, string>, labels: {} as Record<string, string> };

/**
 * Who changed what in the searched month, newest first: the group's records of the month and
 * the changes without a month (employees, the catalogue) made in it, narrowed on the server. A
 * delete's record brings its rows back with "กู้คืน" while their month is open.
 */
export function MonthHistory() {
  const { searches } = useWorkspace();
  const [employee, setEmployee] = useState<string | null>(null);
  const [follow, setFollow] = useState(false);
  const [item, setItem] = useState<string | null>(null);
  const [user, setUser] = useState<string | null>(null);
  const [action, setAction] = useState<string | null>(null);
  const [refreshes, setRefreshes] = useState(0);
  const [users, setUsers] = useState<HistoryUser[]>([]);
  const [selected, setSelected] = useState<number | null>(null);
  const grid = useRef<DataGridHandle<HistoryRow>>(null);

  const followed = selectedEmployee(personnelState.use())?.code ?? null;
  const employees = employeeChoiceList.state.use().rows;
  const items = catalogueList.state.use().rows;
  const code = follow ? followed : employee;

  const filter = useMemo(
    (): HistoryFilter => ({ code: code ?? undefined, lcode: item ?? undefined, user: user ?? undefined, action: action ?? undefined }),
    [code, item, user, action],
  );

  // The list read with the filter it was read by: the export names that one.
  const listed = useCallback(async (month: MonthKey) => ({ filter, answer: await api.history.list(month, filter) }), [filter]);
  const read = useMonthRead('history', listed, refreshes);
  const answer = read.answer?.answer;
  const missing = answer && 'missing' in answer ? answer.missing : null;
  const records = useMemo(() => (answer && 'rows' in answer ? answer : noRecords), [answer]);

  // Who has made changes: read with the list's Search and Refresh, not with its filters.
  useWhileShown('history', act(async () => setUsers((await api.history.users()).users)), [searches, refreshes]);

  const shown = useMemo(() => records.rows.map((row) => historyRow(row, records.actions, records.labels)), [records]);
  const chosen = shown.find((row) => row.id === selected) ?? null;
  const restore = act(async () => {
    if (chosen && (await api.history.restore(chosen.id))) setRefreshes((count) => count + 1);
  });
  // Without the table the filters have nothing to narrow.
  const off = missing !== null;
  const employeeChoices = useMemo(() => employees.map((each) => choice(each.code, each.name)), [employees]);
  const itemChoices = useMemo(() => items.flatMap((each) => (each.lcode === null ? [] : [choice(each.lcode, each.lname)])), [items]);
  const userChoices = useMemo(() => users.map((each) => choice(each.usercode, each.username)), [users]);
  const actionChoices = useMemo(() => Object.entries(records.actions).map(([value, label]) => ({ value, label })), [records.actions]);

  const exportFile = useCallback(async () => {
    if (read.month === null || !read.answer || missing !== null) return null;
    const order = (await rowsAsShown(grid, shown)).map((row) => row.id);
    return api.history.exportList(read.month, read.answer.filter, order);
  }, [read, missing, shown]);

  const box = (testId: string, placeholder: string, value: string | null, options: { value: string; label: string }[], onChange: (value: string | null) => void, disabled = false) => (
    <Select
      size="small"
      className="history-box"
      data-testid={testId}
      placeholder={placeholder}
      value={value}
      options={options}
      disabled={disabled}
      showSearch
      allowClear
      optionFilterProp="label"
      onChange={(next?: string | null) => onChange(next ?? null)}
    />
  );

  return (
    <>
      <div className="history-bar">
        {box('historyEmployee', 'บุคลากรทุกคน', code, employeeChoices, setEmployee, follow || off)}
        <Switch size="small" data-testid="historyFollow" checked={follow} disabled={off} onChange={setFollow} />
        <span>ตามบุคลากรที่เลือก</span>
        {box('historyItem', 'ทุกรายการ', item, itemChoices, setItem, off)}
        {box('historyUser', 'ผู้แก้ไขทุกคน', user, userChoices, setUser, off)}
        {box('historyAction', 'การแก้ไขทุกแบบ', action, actionChoices, setAction, off)}
        <Tooltip title="อ่านข้อมูลใหม่">
          <Button size="small" data-testid="historyRefresh" aria-label="อ่านข้อมูลใหม่" icon={<ReloadOutlined />} onClick={() => setRefreshes((count) => count + 1)} />
        </Tooltip>
        <Tooltip title="กู้คืนข้อมูลที่ลบของรายการที่เลือก">
          <Button size="small" data-testid="historyRestore" icon={<RollbackOutlined />} disabled={chosen?.restore !== 'open'} onClick={restore}>
            กู้คืน
          </Button>
        </Tooltip>
        <ExportButton testId="historyExport" onClick={() => act(() => saveExport(exportFile))()} />
      </div>
      {missing !== null ? (
        <Alert data-testid="historyMissing" type="warning" showIcon message={missing} />
      ) : (
        <DataGrid<HistoryRow>
          ref={grid}
          testId="historyGrid"
          className="history-grid"
          columns={historyColumns}
          rows={shown}
          loading={read.loading}
          rowKey={byId}
          selectedKey={chosen ? byId(chosen) : null}
          onSelect={(row) => setSelected(row?.id ?? null)}
          readOnly
          emptyText="ไม่มีรายการ"
        />
      )}
    </>
  );
}
