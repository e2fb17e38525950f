import { Tabs } from 'antd';
import { useState } from 'react';
import { act } from '../api';
import { tabItems, type TabSheet } from '../ui/tabs';
import { WindowFrame } from '../ui/WindowFrame';
import { ContactTab } from './ContactTab';
import { SettingsTab } from './SettingsTab';
import { SetupKeyPromptHost } from './setupKey';
import { SignInTab } from './SignInTab';
import { useDatabaseSettings } from './useDatabaseSettings';
import { useF4Key } from './useF4Key';
import './login.css';

type LoginTab = 'signIn' | 'contact' | 'settings';

interface LoginScreenProps {
  onLoggedIn: () => void;
  onCancelled: () => void;
}

export function LoginScreen({ onLoggedIn, onCancelled }: LoginScreenProps) {
  const [activeTab, setActiveTab] = useState<LoginTab>('signIn');
  const [settingsRevealed, setSettingsRevealed] = useState(false);
  const settings = useDatabaseSettings();

  // F4 reveals the settings tab for the rest of the screen's life and
  // refills its boxes from the server each time.
  useF4Key(() => {
    setSettingsRevealed(true);
    setActiveTab('settings');
    act(settings.load)();
  });

  const sheets: TabSheet<LoginTab>[] = [
    { key: 'signIn', testId: 'UniTabSheet1', caption: 'เข้าระบบ', content: <SignInTab onLoggedIn={onLoggedIn} onCancelled={onCancelled} /> },
    { key: 'contact', testId: 'UniTabSheet2', caption: 'ติดต่อสอบถาม', content: <ContactTab /> },
  ];
  if (settingsRevealed) {
    sheets.push({ key: 'settings', testId: 'UniTabSheet3', caption: ' ตั้งค่าฐานข้อมูล', content: <SettingsTab form={settings} /> });
  }

  return (
    <div className="login-page">
      <WindowFrame testId="UniLoginForm1" caption="Marisco Salary " className="login-window">
        <h1 className="login-heading">ระบบเงินเดือน องค์การบริหารส่วนจังหวัดมาริสโก</h1>
        <div className="login-tab-area">
          <img data-testid="logo" className="login-logo" src="logo.png" alt="" />
          <Tabs
            data-testid="UniPageControl1"
            activeKey={activeTab}
            onChange={(key) => setActiveTab(key as LoginTab)}
            items={tabItems(sheets)}
          />
        </div>
      </WindowFrame>
      <SetupKeyPromptHost />
    </div>
  );
}
