import { Button, Input } from 'antd';
import { useState } from 'react';
import { act, api } from '../api';
import { demoSiteUrl } from './installation';

interface SignInTabProps {
  onLoggedIn: () => void;
  onCancelled: () => void;
}

export function SignInTab({ onLoggedIn, onCancelled }: SignInTabProps) {
  const [userName, setUserName] = useState('');
  const [password, setPassword] = useState('');

  // Both boxes go to the server exactly as typed: blanks are part of a name.
  const logIn = act(async () => {
    const answer = await api.login.logIn(userName, password);
    if (answer.loggedIn) onLoggedIn();
  });
  const cancel = act(async () => {
    await api.login.cancel();
    onCancelled();
  });

  return (
    <div className="login-fields">
      <label className="login-field">
        <span className="login-label">ชื่อผู้ใช้</span>
        <Input data-testid="UniEdit1" autoComplete="username" autoFocus value={userName} onChange={(event) => setUserName(event.target.value)} />
      </label>
      <label className="login-field">
        <span className="login-label">รหัสผ่าน</span>
        <Input
          data-testid="UniEdit2"
          type="password"
          autoComplete="current-password"
          value={password}
          onChange={(event) => setPassword(event.target.value)}
          onPressEnter={logIn}
        />
      </label>
      <div className="login-buttons">
        <Button data-testid="UniButton1" type="primary" onClick={logIn}>
          ตกลง
        </Button>
        <Button data-testid="UniButton2" onClick={cancel}>
          ยกเลิก
        </Button>
      </div>
      <a data-testid="demoLink" className="login-demo-link" href={demoSiteUrl} target="_blank" rel="noopener noreferrer">
        :: เชิญทดสอบ Version Demo Online
      </a>
    </div>
  );
}
