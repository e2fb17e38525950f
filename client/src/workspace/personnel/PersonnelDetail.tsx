import {
  CheckOutlined,
  CloseOutlined,
  DeleteOutlined,
  EditOutlined,
  PlusOutlined,
  ReloadOutlined,
} from '@ant-design/icons';
import { Button, Input, Tabs, Tooltip, type InputRef } from 'antd';
import { useEffect, useRef, type ReactNode, type Ref } from 'react';
import { act, type EmployeeValues } from '../../api';
import { tabItems } from '../../ui/tabs';
import { positionList, sessionLookups, statusList } from '../lists';
import { PicturePanel } from './PicturePanel';
import {
  cancelEmployee,
  changeEmployee,
  deleteEmployee,
  editEmployee,
  insertEmployee,
  loadPersonnel,
  personnelState,
  postEmployee,
  selectedEmployee,
} from './personnelStore';
import { Field } from './Field';
import { LookupBox } from './LookupBox';
import { TaxProfilePanel } from './TaxProfilePanel';
import './personnel.css';

type TextColumn = 'code' | 'employid' | 'idcard' | 'taxid' | 'address' | 'banknumber' | 'name';

const actions: { hint: string; icon: ReactNode; run: () => Promise<unknown> | void }[] = [
  { hint: 'Delete', icon: <DeleteOutlined />, run: deleteEmployee },
  { hint: 'Refresh', icon: <ReloadOutlined />, run: () => loadPersonnel() },
  { hint: 'Cancel', icon: <CloseOutlined />, run: cancelEmployee },
  { hint: 'Insert', icon: <PlusOutlined />, run: insertEmployee },
  { hint: 'Edit', icon: <EditOutlined />, run: editEmployee },
  { hint: 'Post', icon: <CheckOutlined />, run: postEmployee },
];

/** The personnel detail: the selected employee's record, and beside it the year's declaration for the tax. */
export function PersonnelDetail() {
  return (
    <Tabs
      className="personnel-detail-tabs"
      size="small"
      items={tabItems([
        { key: 'record', testId: 'personnelRecordTab', caption: 'ข้อมูลบุคคล', content: <PersonnelRecord /> },
        { key: 'taxProfile', testId: 'taxProfileTab', caption: 'ลดหย่อนภาษี (ล.ย.01)', content: <TaxProfilePanel /> },
      ])}
    />
  );
}

/** The selected employee's record: shown while browsing, changed after Insert or Edit. */
function PersonnelRecord() {
  const state = personnelState.use();
  const positions = positionList.state.use().rows;
  const statuses = statusList.state.use().rows;
  const lookups = sessionLookups.use();
  const codeBox = useRef<InputRef>(null);
  const { record } = state;
  const selected = selectedEmployee(state);
  const shown: Partial<EmployeeValues> = record?.values ?? selected ?? {};
  const readOnly = !record;

  // A new record starts with the focus on its code; one opened instead of a delete on its status.
  const inserting = record?.mode === 'inserting';
  useEffect(() => {
    if (inserting) codeBox.current?.focus();
  }, [inserting]);
  const statusBox = useRef<HTMLSpanElement>(null);
  const focusStatus = record?.focus === 'status';
  useEffect(() => {
    if (focusStatus) statusBox.current?.querySelector('input')?.focus();
  }, [focusStatus]);

  const text = (column: TextColumn, label: string, ref?: Ref<InputRef>) => (
    <Field label={label}>
      <Input
        ref={ref}
        data-testid={`field-${column}`}
        readOnly={readOnly}
        value={shown[column] ?? ''}
        onChange={(event) => changeEmployee({ [column]: event.target.value })}
      />
    </Field>
  );
  const lookup = (column: 'positionid' | 'status' | 'dept' | 'groupdata', testId: string, label: string, options: { code: string; name: string | null }[]) => (
    <Field label={label}>
      <LookupBox
        testId={testId}
        options={options}
        value={shown[column] ?? null}
        readOnly={readOnly}
        onChange={(code) => changeEmployee({ [column]: code })}
      />
    </Field>
  );

  return (
    <div data-testid="personnelDetail" className="personnel-detail">
      <div className="personnel-actions">
        {actions.map(({ hint, icon, run }) => (
          <Tooltip key={hint} title={hint}>
            <Button data-testid={hint} aria-label={hint} icon={icon} onClick={act(async () => run())} />
          </Tooltip>
        ))}
      </div>
      <div className="personnel-form">
        <div className="personnel-fields">
          {text('code', 'รหัส', codeBox)}
          {text('employid', 'เลขตำแหน่ง')}
          {text('idcard', 'บัตรประชาชน')}
          {lookup('positionid', 'field-positionid', 'ประเภท', positions.map((row) => ({ code: row.pcode, name: row.pname })))}
          {text('banknumber', 'เลขที่บัญชีธนาคาร')}
          <span ref={statusBox} className="personnel-field-holder">
            {lookup('status', 'field-status', 'สถานภาพ', statuses.map((row) => ({ code: row.stcode, name: row.stname })))}
          </span>
          {text('name', 'ชื่อ-สกุล')}
          {lookup('positionid', 'field-positionid-2', 'ตำแหน่ง', lookups.positions)}
          {text('taxid', 'เลขที่ผู้เสียภาษี')}
          {lookup('dept', 'field-dept', 'หน่วยงาน', lookups.departments)}
          {lookup('groupdata', 'field-groupdata', 'กลุ่มข้อมูล', lookups.groups)}
          {text('address', 'ที่อยู่')}
          <Field label="รหัสผ่าน">
            <Input
              data-testid="field-password"
              type="password"
              autoComplete="new-password"
              readOnly={readOnly}
              placeholder={(record ? record.hasPassword : selected?.hasPassword) ? '********' : ''}
              value={record?.values.password ?? ''}
              onChange={(event) => changeEmployee({ password: event.target.value })}
            />
          </Field>
        </div>
        <PicturePanel />
      </div>
    </div>
  );
}
