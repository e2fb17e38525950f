import { Button, Input } from 'antd';
import { act, type NewDatabaseSettings } from '../api';
import type { DatabaseSettingsForm } from './useDatabaseSettings';

const keepStoredHint = 'เว้นว่างไว้ = ใช้ค่าเดิม';

interface Box {
  name: keyof NewDatabaseSettings;
  label: string;
  testId: string;
  masked?: boolean;
}

const boxes: Box[] = [
  { name: 'server', label: 'Server', testId: 'UniEdit3' },
  { name: 'database', label: 'Database', testId: 'UniEdit4' },
  { name: 'user', label: 'User', testId: 'UniEdit5', masked: true },
  { name: 'password', label: 'Password', testId: 'UniEdit6', masked: true },
  { name: 'port', label: 'Port', testId: 'UniEdit7' },
];

export function SettingsTab({ form }: { form: DatabaseSettingsForm }) {
  const hint = (name: Box['name']) =>
    (name === 'user' && form.stored.hasUser) || (name === 'password' && form.stored.hasPassword) ? keepStoredHint : undefined;
  return (
    <div className="login-fields">
      {boxes.map(({ name, label, testId, masked }) => (
        <label key={name} className="login-field">
          <span className="login-label">{label}</span>
          <Input
            data-testid={testId}
            type={masked ? 'password' : 'text'}
            autoComplete="off"
            placeholder={hint(name)}
            value={form.boxes[name]}
            onChange={(event) => form.setBox(name, event.target.value)}
          />
        </label>
      ))}
      <div className="login-buttons">
        <Button data-testid="UniButton3" onClick={act(form.test)}>
          ทดสอบการเชื่อมต่อ
        </Button>
        <Button data-testid="UniButton4" type="primary" onClick={act(form.save)}>
          บันทึก
        </Button>
      </div>
    </div>
  );
}
