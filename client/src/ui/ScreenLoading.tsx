import { Spin } from 'antd';
import './screenLoading.css';

/** Stands in for a screen while its code is on its way (the first time it is shown). */
export function ScreenLoading() {
  return (
    <div data-testid="screenLoading" className="screen-loading">
      <Spin />
    </div>
  );
}
