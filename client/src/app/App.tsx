import { ConfigProvider } from 'antd';
import { Suspense, useCallback, useEffect, useState } from 'react';
import { act, api, connectApi } from '../api';
import { LoginScreen } from '../login/LoginScreen';
import { confirm, showBoxes } from '../ui/boxes';
import { BusyMaskHost } from '../ui/busyMask';
import { ConnectionNoticeHost, reportConnectionTrouble } from '../ui/connectionNotice';
import { MessageBoxHost } from '../ui/MessageBoxHost';
import { ScreenLoading } from '../ui/ScreenLoading';
import { appLocale } from './locale';
import { MainWindow, preloadMainWindow, SessionEnded } from './lazyScreens';
import { forgetEarlierSession } from './startUp';

type Screen = 'starting' | 'login' | 'workspace' | 'ended';

function startSession(show: (screen: Screen) => void) {
  act(async () => {
    try {
      const session = await api.session.start();
      // The earlier session's screens are gone by now; what they left in the stores goes too.
      forgetEarlierSession();
      document.title = session.title;
      show('login');
    } catch (error) {
      show('ended');
      throw error;
    }
  })();
}

export function App() {
  const [screen, setScreen] = useState<Screen>('starting');

  // Whatever screen was up goes, with everything typed into it.
  const startOver = useCallback(() => {
    setScreen('starting');
    startSession(setScreen);
  }, []);

  useEffect(() => {
    connectApi({ showMessages: showBoxes, confirm, connectionTrouble: reportConnectionTrouble, sessionLost: startOver });
    startSession(setScreen);
    const leave = () => api.session.endOnLeave();
    window.addEventListener('pagehide', leave);
    return () => window.removeEventListener('pagehide', leave);
  }, [startOver]);

  // While the clerk types the password, the window's code comes, once the login screen is drawn.
  useEffect(() => {
    if (screen !== 'login') return;
    const later = setTimeout(preloadMainWindow, 0);
    return () => clearTimeout(later);
  }, [screen]);

  return (
    <ConfigProvider locale={appLocale}>
      {screen === 'login' && <LoginScreen onLoggedIn={() => setScreen('workspace')} onCancelled={() => setScreen('ended')} />}
      {screen === 'workspace' && <MainWindow />}
      <Suspense fallback={<ScreenLoading />}>{screen === 'ended' && <SessionEnded onStartAgain={startOver} />}</Suspense>
      <MessageBoxHost />
      <BusyMaskHost />
      <ConnectionNoticeHost />
    </ConfigProvider>
  );
}
