import { lazy, memo, useEffect, useState, type ComponentType, type NamedExoticComponent, type ReactNode } from 'react';
import { ScreenLoading } from '../ui/ScreenLoading';

// The screens behind the login are not in the page's first code: the login screen comes up
// without them, nor AG Grid's, which comes with the first list. The window's first screens are
// fetched while the login screen is up, the others once the window is ready.

// The page after a cancelled login takes the App's Suspense.
export const SessionEnded = lazy(() => import('./SessionEnded').then((m) => ({ default: m.SessionEnded })));

/** A screen whose code comes when it is first shown, or earlier when asked for. */
export type LoadedScreen<P extends object> = NamedExoticComponent<P> & {
  /** Fetches the code now, so that the first show need not wait for it. */
  preload: () => void;
};

/**
 * A screen (the main window, a tab, the dialog): its code is fetched when it is first mounted or
 * preloaded, `standIn` shown meanwhile, and kept for every later mount. Plain state rather than a
 * Suspense boundary: one mounted with a tab pane was left on its fallback after the code came,
 * and React holds back content that ends a fallback until 300 ms after it showed. The screen
 * renders again only when its own props change, not with each render of the window around it.
 */
function loadedWhenShown<P extends object>(load: () => Promise<ComponentType<P>>, standIn: ReactNode = <ScreenLoading />): LoadedScreen<P> {
  let loading: Promise<ComponentType<P>> | null = null;
  const started = () => {
    loading ??= load().catch((error: unknown) => {
      loading = null; // the next mount tries again
      throw error;
    });
    return loading;
  };
  let loaded: ComponentType<P> | null = null;
  const screen = memo(function LoadedWhenShown(props: P) {
    const [Screen, setScreen] = useState<ComponentType<P> | null>(() => loaded);
    useEffect(() => {
      if (Screen) return;
      let shown = true;
      void started().then((screen) => {
        loaded = screen;
        if (shown) setScreen(() => screen);
      });
      return () => {
        shown = false;
      };
    }, [Screen]);
    return Screen ? <Screen {...props} /> : standIn;
  });
  return Object.assign(screen, { preload: () => void started().then((screen) => (loaded = screen)).catch(() => undefined) });
}

// The window behind the login; its first screens' code comes while the login screen is up.
export const MainWindow = loadedWhenShown(() => import('./MainWindow').then((m) => m.MainWindow));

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
export const TaxYearTab = loadedWhenShown(() => import('../tax/TaxYearTab').then((m) => m.TaxYearTab));
export const MonthTaxTab = loadedWhenShown(() => import('../tax/MonthTaxTab').then((m) => m.MonthTaxTab));
export const HistoryTab = loadedWhenShown(() => import('../history/HistoryTab').then((m) => m.HistoryTab));
export const ReviewTab = loadedWhenShown(() => import('../review/ReviewTab').then((m) => m.ReviewTab));
// The dialog's frame appears with its content: nothing stands in for it.
export const DataDialogHost = loadedWhenShown(() => import('../bulk/DataDialog').then((m) => m.DataDialogHost), null);

/** What the window shows first, fetched while the clerk types the password. */
export function preloadMainWindow() {
  for (const screen of [MainWindow, PersonnelListPane, PerPersonTab]) screen.preload();
}

/** The other screens, fetched once the window is ready, so that a tab's first show draws at once. */
export function preloadScreens() {
  for (const screen of [CatalogueList, PerItemTab, PersonnelDetail, ReviewTab, HistoryTab, PayslipTab, SummaryTab, TransferTab, WithholdingTab]) screen.preload();
}
