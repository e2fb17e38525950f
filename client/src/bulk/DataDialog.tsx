import { Button, Progress, Tabs } from 'antd';
import dayjs, { type Dayjs } from 'dayjs';
import { useEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { act, api, type Item } from '../api';
import { withBusyMask } from '../ui/busyMask';
import { tabItems } from '../ui/tabs';
import { WindowFrame } from '../ui/WindowFrame';
import { agreed, reportingBulkProgress } from './asking';
import { closeDataDialog, dataDialog } from './dialogState';
import { ImportTab } from './ImportTab';
import { ItemCodeBox, ItemNameBox, itemNameOf } from './ItemBoxes';
import { bulkMonthOf, MonthBox } from './MonthBox';
import './bulk.css';

interface TabProps {
  onDone: () => void;
}

function MonthCopyTab({ onDone }: TabProps) {
  const [from, setFrom] = useState<Dayjs | null>(null);
  const [to, setTo] = useState<Dayjs | null>(null);
  const [percent, setPercent] = useState(0);
  const copy = act(async () => {
    if (!(await agreed('ยืนยันการคัดลอกข้อมูล'))) return;
    setPercent(0);
    const answer = await withBusyMask(() => reportingBulkProgress(api.bulk.copyMonth(bulkMonthOf(from), bulkMonthOf(to)), setPercent));
    if (answer.done) onDone();
  });
  return (
    <div className="bulk-form">
      <MonthBox testId="UniDateTimePicker1" label="เดือนปีที่ต้องการ" value={from} onChange={setFrom} clearable />
      <MonthBox testId="UniDateTimePicker2" label="เดือนปีปลายทาง" value={to} onChange={setTo} clearable />
      <div className="bulk-buttons">
        <Button data-testid="UniBitBtn1" onClick={copy}>
          คัดลอกข้อมูล
        </Button>
        <Button data-testid="UniBitBtn2" onClick={onDone}>
          ยกเลิก
        </Button>
      </div>
      <Progress data-testid="UniProgressBar1" className="bulk-progress" percent={percent} showInfo={false} />
    </div>
  );
}

function MonthDeleteTab({ onDone }: TabProps) {
  const [month, setMonth] = useState<Dayjs | null>(null);
  const remove = act(async () => {
    if (!(await agreed('ต้องการลบข้อมูล'))) return;
    const answer = await withBusyMask(() => api.bulk.deleteMonth(bulkMonthOf(month)));
    if (answer.done) onDone();
  });
  return (
    <div className="bulk-form">
      <MonthBox testId="UniDateTimePicker3" label="เดือนปีที่ต้องการ" value={month} onChange={setMonth} clearable />
      <div className="bulk-buttons">
        <Button data-testid="UniBitBtn3" onClick={remove}>
          ลบข้อมูล
        </Button>
        <Button data-testid="UniBitBtn4" onClick={onDone}>
          ยกเลิก
        </Button>
      </div>
    </div>
  );
}

function ItemCopyTab({ onDone, items }: TabProps & { items: Item[] }) {
  const [from, setFrom] = useState<Dayjs | null>(null);
  const [to, setTo] = useState<Dayjs | null>(null);
  const [item, setItem] = useState<string | null>(null);
  const copy = act(async () => {
    if (!(await agreed(`ยืนยันการคัดลอกรายการ ${itemNameOf(items, item)}`))) return;
    const answer = await withBusyMask(() => api.bulk.copyItem(bulkMonthOf(from), bulkMonthOf(to), item ?? ''));
    if (answer.done) onDone();
  });
  return (
    <div className="bulk-form">
      <MonthBox testId="UniDateTimePicker4" label="เดือนปีที่ต้องการ" value={from} onChange={setFrom} clearable />
      <MonthBox testId="UniDateTimePicker5" label="เดือนปีปลายทาง" value={to} onChange={setTo} clearable />
      <span className="bulk-label">รายการ</span>
      <ItemNameBox testId="UniDBLookupComboBox1" items={items} value={item} onChange={setItem} />
      <div className="bulk-buttons">
        <Button data-testid="UniBitBtn5" onClick={copy}>
          คัดลอกข้อมูล
        </Button>
        <Button data-testid="UniBitBtn6" onClick={onDone}>
          ยกเลิก
        </Button>
      </div>
    </div>
  );
}

// The deletion tab starts on a set month instead of a blank one.
const itemDeleteMonth = () => dayjs('2023-04-12');

function ItemDeleteTab({ onDone, items }: TabProps & { items: Item[] }) {
  const [month, setMonth] = useState<Dayjs | null>(itemDeleteMonth);
  const [item, setItem] = useState<string | null>(null);
  const remove = act(async () => {
    if (!(await agreed('ต้องการลบข้อมูล'))) return;
    const answer = await withBusyMask(() => api.bulk.deleteItem(bulkMonthOf(month), item ?? ''));
    if (answer.done) onDone();
  });
  return (
    <div className="bulk-form">
      <MonthBox testId="UniDateTimePicker6" label="เดือนปีที่ต้องการ" value={month} onChange={setMonth} clearable={false} />
      <span className="bulk-label">รายการ</span>
      <ItemCodeBox testId="UniDBLookupComboBox2" items={items} value={item} onChange={setItem} />
      <div className="bulk-buttons">
        <Button data-testid="UniBitBtn7" onClick={remove}>
          ลบข้อมูล
        </Button>
        <Button data-testid="UniBitBtn8" onClick={onDone}>
          ยกเลิก
        </Button>
      </div>
    </div>
  );
}

type SheetKey = 'monthCopy' | 'monthDelete' | 'itemCopy' | 'itemDelete' | 'import';

interface DataDialogProps {
  /** Reads the main window's lists again, since their rows may have changed under them. */
  onDataChanged: () => Promise<void>;
}

/** Copies and deletes a month's or an item's rows of the group, and imports personnel. */
function DataDialog({ raised, onDataChanged }: DataDialogProps & { raised: number }) {
  const [front, setFront] = useState<SheetKey>('monthCopy');
  const [items, setItems] = useState<Item[]>([]);
  useEffect(() => {
    act(async () => setItems((await api.catalogue.list()).rows))();
  }, []);

  // Asked for again while open: it comes forward as it stands.
  const frame = useRef<HTMLDivElement>(null);
  useEffect(() => {
    frame.current?.focus();
  }, [raised]);

  // The dialog's cancel, which every operation that went through runs too: the dialog goes and
  // the main window reads its lists again.
  const onDone = () => {
    closeDataDialog();
    act(() => withBusyMask(onDataChanged))();
  };
  const sheets = [
    { key: 'monthCopy', testId: 'UniTabSheet1', caption: 'คัดลอกตามเวลาข้อมูล', content: <MonthCopyTab onDone={onDone} /> },
    { key: 'monthDelete', testId: 'UniTabSheet2', caption: 'ลบตามเวลาข้อมูล', content: <MonthDeleteTab onDone={onDone} /> },
    { key: 'itemCopy', testId: 'UniTabSheet3', caption: 'คัดลอกข้อมูลตามรายการ', content: <ItemCopyTab onDone={onDone} items={items} /> },
    { key: 'itemDelete', testId: 'UniTabSheet4', caption: 'ลบข้อมูลตามรายการ', content: <ItemDeleteTab onDone={onDone} items={items} /> },
    { key: 'import', testId: 'UniTabSheet5', caption: 'คัดลอกข้อมูลบุคลากร', content: <ImportTab onDone={onDone} /> },
  ];
  return (
    <div ref={frame} tabIndex={-1} className="bulk-dialog">
      {/* Closing by the frame reads nothing again. */}
      <WindowFrame testId="ufrmPopup" caption="  จัดการข้อมูล" onClose={closeDataDialog}>
        <Tabs
          data-testid="UniPageControl1"
          className="bulk-tabs"
          activeKey={front}
          onChange={(key) => setFront(key as SheetKey)}
          items={tabItems(sheets)}
        />
      </WindowFrame>
    </div>
  );
}

/**
 * Where the dialog lives while open: over the main window, which stays usable, and outside it,
 * so that neither the main window's tabs hide it nor its controls mix with the window's own.
 */
export function DataDialogHost({ onDataChanged }: DataDialogProps) {
  const { open, raised } = dataDialog.use();
  // The dialog belongs to the window: when the window goes (a lost session), so does the dialog.
  useEffect(() => closeDataDialog, []);
  return open ? createPortal(<DataDialog raised={raised} onDataChanged={onDataChanged} />, document.body) : null;
}
