import { lazy, useEffect, useState, type ComponentType, type ReactNode } from 'react';
import { ScreenLoading } from '../ui/ScreenLoading';

// The screens behind the login load the first time they are shown: the login screen comes up
// without their code, nor AG Grid's, which comes with the first list.

// The window after the login, and the page after a cancelled one, take the App's Suspense.
export const MainWindow = lazy(() => import('./MainWindow').then((m) => ({ default: m.MainWindow })));
export const SessionEnded = lazy(() => import('./SessionEnded').then((m) => ({ default: m.SessionEnded })));

/**
 * A screen inside the main window (a tab, the dialog): its code is fetched when it is first
 * mounted, `standIn` shown meanwhile, and kept for every later mount. A Suspense boundary
 * mounted with a tab pane was left on its fallback after the code came, hence plain state.
 */
function loadedWhenShown<P extends object>(load: () => Promise<ComponentType<P>>, standIn: ReactNode = <ScreenLoading />): ComponentType<P> {
  let loading: Promise<ComponentType<P>> | null = null;
  const started = () => {
    loading ??= load().catch((error: unknown) => {
      loading = null; // the next mount tries again
      throw error;
    });
    return loading;
  };
  return function LoadedWhenShown(props: P) {
    const [Screen, setScreen] = useState<ComponentType<P> | null>(null);
    useEffect(() => {
      let shown = true;
      void started().then((screen) => shown && setScreen(() => screen));
      return () => {
        shown = false;
      };
    }, []);
    return Screen ? <Screen {...props} /> : standIn;
  };
}

export const PersonnelListPane = loadedWhenShown(() => import('../workspace/personnel/PersonnelListPane').then((m) => m.PersonnelListPane));
export const PersonnelDetail = loadedWhenShown(() => import('../workspace/personnel/PersonnelDetail').then((m) => m.PersonnelDetail));
export const CatalogueList = loadedWhenShown(() => import('../ledger/CatalogueList').then((m) => m.CatalogueList));
export const PerPersonTab = loadedWhenShown(() => import('../ledger/PerPersonTab').then((m) => m.PerPersonTab));
export const PerItemTab = loadedWhenShown(() => import('../ledger/PerItemTab').then((m) => m.PerItemTab));
export const PayslipTab = loadedWhenShown(() => import('../documents/PayslipTab').then((m) => m.PayslipTab));
export const SummaryTab = loadedWhenShown(() => import('../documents/SummaryTab').then((m) => m.SummaryTab));
export const MonthlyExportTab = loadedWhenShown(() => import('../documents/MonthlyExportTab').then((m) => m.MonthlyExportTab));
export const YearlyExportTab = loadedWhenShown(() => import('../documents/YearlyExportTab').then((m) => m.YearlyExportTab));
export const TransferTab = loadedWhenShown(() => import('../documents/TransferTab').then((m) => m.TransferTab));
export const WithholdingTab = loadedWhenShown(() => import('../documents/WithholdingTab').then((m) => m.WithholdingTab));
export const HistoryTab = loadedWhenShown(() => import('../history/HistoryTab').then((m) => m.HistoryTab));
export const ReviewTab = loadedWhenShown(() => import('../review/ReviewTab').then((m) => m.ReviewTab));
// The dialog's frame appears with its content: nothing stands in for it.
export const DataDialogHost = loadedWhenShown(() => import('../bulk/DataDialog').then((m) => m.DataDialogHost), null);
