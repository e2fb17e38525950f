import { LockOutlined, UnlockOutlined } from '@ant-design/icons';
import { Button, Input, Modal, Tag } from 'antd';
import { useState } from 'react';
import { act, api, type MonthKey } from '../api';
import { withBusyMask } from '../ui/busyMask';
import { useMonthRead } from '../workspace/useMonthRead';
import type { TabKey } from '../workspace/tabs';
import './books.css';

interface ReopenDialogProps {
  month: MonthKey;
  onDone: (reopened: boolean) => void;
}

/** Asks why the month is opened again; the server refuses a blank reason in its own words. */
function ReopenDialog({ month, onDone }: ReopenDialogProps) {
  const [reason, setReason] = useState('');
  const [busy, setBusy] = useState(false);
  const send = act(async () => {
    setBusy(true);
    try {
      await withBusyMask(() => api.books.reopen(month, reason));
      onDone(true);
    } finally {
      setBusy(false);
    }
  });
  return (
    <Modal
      open
      title="เปิดงวด"
      data-testid="reopenDialog"
      maskClosable={false}
      onCancel={() => onDone(false)}
      footer={[
        <Button key="reopen" data-testid="reopenConfirm" type="primary" disabled={busy} onClick={send}>
          เปิดงวด
        </Button>,
        <Button key="cancel" data-testid="reopenCancel" disabled={busy} onClick={() => onDone(false)}>
          ยกเลิก
        </Button>,
      ]}
    >
      <p>เหตุผลที่เปิดงวด</p>
      <Input.TextArea data-testid="reopenReason" rows={3} maxLength={200} value={reason} onChange={(event) => setReason(event.target.value)} />
    </Modal>
  );
}

interface MonthBooksProps {
  /** The tab that shows the bar: the state is read while it is on screen. */
  tab: TabKey;
}

/**
 * The searched month's books for the session's group: whether it is closed, by whom and when,
 * "ปิดงวด" while it is open and "เปิดงวด" for those who may reopen it.
 */
export function MonthBooks({ tab }: MonthBooksProps) {
  const [reading, setReading] = useState(0);
  const [reopening, setReopening] = useState(false);
  const read = useMonthRead(tab, api.books.state, reading);

  if (read.month === null || !read.answer?.available) return null;
  const month = read.month;
  const books = read.answer;
  const readAgain = () => setReading((count) => count + 1);
  const close = act(async () => {
    if (await api.books.close(month)) readAgain();
  });

  return (
    <span className="month-books" data-testid="monthBooks">
      {books.closed ? (
        <Tag data-testid="monthClosed" color="red" icon={<LockOutlined />} title={books.closed.text}>
          ปิดงวดแล้ว โดย {books.closed.username || books.closed.usercode}
        </Tag>
      ) : (
        <Tag data-testid="monthOpen" color="green" icon={<UnlockOutlined />}>
          งวดยังเปิดอยู่
        </Tag>
      )}
      {!books.closed && (
        <Button size="small" data-testid="closeMonth" icon={<LockOutlined />} onClick={close}>
          ปิดงวด
        </Button>
      )}
      {books.closed && books.canReopen && (
        <Button size="small" data-testid="reopenMonth" icon={<UnlockOutlined />} onClick={() => setReopening(true)}>
          เปิดงวด
        </Button>
      )}
      {reopening && (
        <ReopenDialog
          month={month}
          onDone={(reopened) => {
            setReopening(false);
            if (reopened) readAgain();
          }}
        />
      )}
    </span>
  );
}
