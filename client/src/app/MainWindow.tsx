import { Splitter } from 'antd';
import dayjs, { type Dayjs } from 'dayjs';
import { useEffect, useMemo, useRef, useState } from 'react';
import { act, api, monthKeyOf, type WorkspaceInfo } from '../api';
import { withBusyMask } from '../ui/busyMask';
import { WindowFrame } from '../ui/WindowFrame';
import { MonthSelector } from '../workspace/MonthSelector';
import { setSessionGroup } from '../workspace/personnel/personnelStore';
import { isShownIn, sheets, startTabs, type TabKey } from '../workspace/tabs';
import { WorkspaceContext } from '../workspace/WorkspaceContext';
import { followSelections } from '../ledger/ledgerLists';
import { DataDialog } from './DataDialog';
import {
  CatalogueList,
  HistoryTab,
  MonthTaxTab,
  MonthlyExportTab,
  PayslipTab,
  PerItemTab,
  PerPersonTab,
  PersonnelDetail,
  PersonnelListPane,
  ReviewTab,
  SummaryTab,
  TaxYearTab,
  TransferTab,
  WithholdingTab,
  YearlyExportTab,
  preloadScreens,
} from './lazyScreens';
import { readListsAgain, searchLists, startWindow } from './startUp';
import { clearsYearPicker, frontAfterUserChoice } from './tabCoupling';
import { WorkspaceTabs } from './WorkspaceTabs';
import './mainWindow.css';

export function MainWindow() {
  const [info, setInfo] = useState<WorkspaceInfo | null>(null);
  useEffect(() => {
    act(async () => setInfo(await withBusyMask(api.workspace.info)))();
  }, []);
  return info && <Workspace info={info} />;
}

function Workspace({ info }: { info: WorkspaceInfo }) {
  const [front, setFront] = useState(startTabs);
  const [pickedMonth, setPickedMonth] = useState(() => dayjs(info.today));
  const [searchedMonth, setSearchedMonth] = useState(pickedMonth);
  const [searches, setSearches] = useState(0);
  const [exportYear, setExportYear] = useState<Dayjs | null>(null);

  const chooseTab = (key: TabKey) => {
    if (clearsYearPicker(key)) setExportYear(null);
    setFront((current) => frontAfterUserChoice(current, key));
  };

  // The ledger lists follow the selections for as long as the window is up.
  useEffect(() => followSelections(), []);

  // The window's start: its lists in order, then a Search on today's month. Once per window,
  // however often React mounts it.
  const started = useRef(false);
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    setSessionGroup(info.group);
    act(async () => {
      await withBusyMask(() => startWindow(monthKeyOf(dayjs(info.today))));
      preloadScreens();
    })();
  }, [info.group, info.today]);

  // The month-bound lists follow searchedMonth; the others are read again here.
  const search = act(async () => {
    setSearchedMonth(pickedMonth);
    setSearches((count) => count + 1);
    await withBusyMask(() => searchLists(monthKeyOf(pickedMonth)));
  });

  const tabs = { front, onUserChoice: chooseTab };
  // The screens that read the window's state render again only when it changes.
  const workspace = useMemo(
    () => ({
      info,
      pickedMonth: monthKeyOf(pickedMonth),
      searchedMonth: monthKeyOf(searchedMonth),
      searches,
      exportYear,
      bringToFront: (key: TabKey) => setFront((current) => ({ ...current, [sheets[key].set]: key })),
      isShown: (key: TabKey) => isShownIn(front, key),
    }),
    [info, pickedMonth, searchedMonth, searches, exportYear, front],
  );
  return (
    <WorkspaceContext.Provider value={workspace}>
      <WindowFrame testId="MainForm" caption={info.caption} className="main-window">
        <div className="top-strip" />
        <Splitter className="main-split">
          <Splitter.Panel defaultSize="32%" min={260} max="70%">
            <div className="left-column">
              <MonthSelector month={pickedMonth} onChange={setPickedMonth} onSearch={search} />
              <WorkspaceTabs set="left" {...tabs} contents={{ personnel: <PersonnelListPane />, catalogue: <CatalogueList /> }} />
            </div>
          </Splitter.Panel>
          <Splitter.Panel min={320}>
            <WorkspaceTabs
              set="right"
              {...tabs}
              contents={{
                personnelDetail: <PersonnelDetail />,
                ledger: <WorkspaceTabs set="ledger" {...tabs} contents={{ perPerson: <PerPersonTab />, perItem: <PerItemTab />, monthTax: <MonthTaxTab /> }} />,
                documents: (
                  <WorkspaceTabs
                    set="documents"
                    {...tabs}
                    contents={{
                      payslip: <PayslipTab />,
                      groupSummary: <SummaryTab />,
                      monthlyExport: <MonthlyExportTab />,
                      yearlyExport: <YearlyExportTab year={exportYear} onYearChange={setExportYear} />,
                      transfer: <TransferTab />,
                      withholding: <WithholdingTab />,
                      taxYear: <TaxYearTab />,
                    }}
                  />
                ),
                history: <HistoryTab />,
                review: <ReviewTab />,
              }}
            />
          </Splitter.Panel>
        </Splitter>
        <div data-testid="StatusBar" className="status-bar">
          {info.credit}
        </div>
      </WindowFrame>
      <DataDialog onDataChanged={readListsAgain} />
    </WorkspaceContext.Provider>
  );
}
