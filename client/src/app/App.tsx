import { ConfigProvider } from 'antd';
import { useCallback, useEffect, useState } from 'react';
import { api, onSessionLost } from '../api/api';
import { LoginScreen } from '../login/LoginScreen';
import { BusyMaskHost } from '../ui/busyMask';
import { ConnectionNoticeHost } from '../ui/connectionNotice';
import { MessageBoxHost } from '../ui/messageBox';
import { act } from '../ui/act';
import { MainWindow } from '../workspace/MainWindow';
import { appLocale } from './locale';
import { SessionEnded } from './SessionEnded';

type Screen = 'starting' | 'login' | 'workspace' | 'ended';

export function App() {
  const [screen, setScreen] = useState<Screen>('starting');

  const startSession = useCallback(() => {
    setScreen('starting');
    act(async () => {
      try {
        const session = await api.startSession();
        document.title = session.title;
        setScreen('login');
      } catch (error) {
        setScreen('ended');
        throw error;
      }
    })();
  }, []);

  useEffect(() => {
    onSessionLost(startSession);
    startSession();
    const leave = () => api.endSession();
    window.addEventListener('pagehide', leave);
    return () => window.removeEventListener('pagehide', leave);
  }, [startSession]);

  return (
    <ConfigProvider locale={appLocale}>
      {screen === 'login' && <LoginScreen onLoggedIn={() => setScreen('workspace')} onCancelled={() => setScreen('ended')} />}
      {screen === 'workspace' && <MainWindow />}
      {screen === 'ended' && <SessionEnded onStartAgain={startSession} />}
      <MessageBoxHost />
      <BusyMaskHost />
      <ConnectionNoticeHost />
    </ConfigProvider>
  );
}
