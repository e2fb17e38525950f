import { CheckOutlined } from '@ant-design/icons';
import { Button, Checkbox, DatePicker, Input, InputNumber, Select } from 'antd';
import dayjs, { type Dayjs } from 'dayjs';
import { useEffect, useState } from 'react';
import { act, api, type TaxProfileValues } from '../../api';
import { useWorkspace } from '../WorkspaceContext';
import { Field } from './Field';
import { personnelState, selectedEmployee } from './personnelStore';
import './personnel.css';

const empty: TaxProfileValues = { spouse: false, childyears: '', parents: 0, lifeins: null, healthins: null, homeloan: null, lastmonth: null };
const months = ['มกราคม', 'กุมภาพันธ์', 'มีนาคม', 'เมษายน', 'พฤษภาคม', 'มิถุนายน', 'กรกฎาคม', 'สิงหาคม', 'กันยายน', 'ตุลาคม', 'พฤศจิกายน', 'ธันวาคม'];
const buddhistYear = (date: Dayjs) => date.format('BBBB');

/**
 * The selected employee's declaration for a tax year (ล.ย.01), which the month's withholding
 * counts: saved as a whole, with its version and its change history.
 */
export function TaxProfilePanel() {
  const { searchedMonth } = useWorkspace();
  const employee = selectedEmployee(personnelState.use());
  const code = employee?.code ?? null;
  const [year, setYear] = useState<Dayjs>(() => dayjs(`${searchedMonth.slice(0, 4)}-01-01`));
  const [stored, setStored] = useState<{ key: string; rowver: number | null; values: TaxProfileValues } | null>(null);
  const [values, setValues] = useState<TaxProfileValues>(empty);
  const gregorian = year.year();
  const key = `${code ?? ''}/${gregorian}`;

  useEffect(() => {
    if (code === null) return;
    let current = true;
    act(async () => {
      const answer = await api.monthTax.profile(code, gregorian);
      if (!current) return;
      const read = answer.profile ?? empty;
      setStored({ key: `${code}/${gregorian}`, rowver: answer.profile ? answer.rowver : null, values: read });
      setValues(read);
    })();
    return () => {
      current = false;
    };
  }, [code, gregorian]);

  const save = act(async () => {
    if (code === null || stored?.key !== key) return;
    const answer = await api.monthTax.saveProfile(code, gregorian, stored.rowver, values);
    const saved = answer.profile ?? empty;
    setStored({ key, rowver: answer.rowver, values: saved });
    setValues(saved);
  });

  const change = (part: Partial<TaxProfileValues>) => setValues((before) => ({ ...before, ...part }));
  const money = (field: 'lifeins' | 'healthins' | 'homeloan', label: string) => (
    <Field label={label}>
      <Input data-testid={`taxProfile-${field}`} value={values[field] ?? ''} onChange={(event) => change({ [field]: event.target.value || null })} />
    </Field>
  );
  const ready = code !== null && stored?.key === key;
  return (
    <div data-testid="taxProfile" className="personnel-detail tax-profile">
      <div className="personnel-actions">
        <span>ปีภาษี</span>
        <DatePicker data-testid="taxProfileYear" size="small" picker="year" allowClear={false} format={buddhistYear} value={year} onChange={(date) => date && setYear(date)} />
        <Button data-testid="taxProfileSave" icon={<CheckOutlined />} disabled={!ready} onClick={save}>
          บันทึก
        </Button>
      </div>
      <div className="personnel-fields">
        <Field label="ชื่อ-สกุล">
          <Input readOnly value={employee?.name ?? ''} />
        </Field>
        <Field label="คู่สมรสไม่มีเงินได้">
          <Checkbox data-testid="taxProfile-spouse" checked={values.spouse} onChange={(event) => change({ spouse: event.target.checked })} />
        </Field>
        <Field label="ปีเกิดของบุตร (พ.ศ.)">
          <Input data-testid="taxProfile-childyears" placeholder="เช่น 2555 2562" value={values.childyears} onChange={(event) => change({ childyears: event.target.value })} />
        </Field>
        <Field label="บิดามารดาที่ลดหย่อนได้">
          <InputNumber data-testid="taxProfile-parents" min={0} max={4} value={values.parents} onChange={(value) => change({ parents: value ?? 0 })} />
        </Field>
        {money('lifeins', 'เบี้ยประกันชีวิต')}
        {money('healthins', 'เบี้ยประกันสุขภาพ')}
        {money('homeloan', 'ดอกเบี้ยเงินกู้ซื้อที่อยู่อาศัย')}
        <Field label="เดือนสุดท้ายที่จ่าย (ออกระหว่างปี)">
          <Select
            data-testid="taxProfile-lastmonth"
            allowClear
            placeholder="ทั้งปี"
            value={values.lastmonth}
            options={months.map((name, i) => ({ value: i + 1, label: name }))}
            onChange={(value: number | undefined) => change({ lastmonth: value ?? null })}
          />
        </Field>
      </div>
    </div>
  );
}
