import { Button, Result } from 'antd';

/** Shown once the login was cancelled and the session is over. */
export function SessionEnded({ onStartAgain }: { onStartAgain: () => void }) {
  return (
    <div data-testid="SessionEnded" className="session-ended">
      <Result
        status="info"
        title="สิ้นสุดการใช้งานแล้ว"
        extra={
          <Button data-testid="startAgain" type="primary" onClick={onStartAgain}>
            เข้าสู่ระบบอีกครั้ง
          </Button>
        }
      />
    </div>
  );
}
