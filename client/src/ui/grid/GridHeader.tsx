import { CaretDownOutlined, CaretUpOutlined } from '@ant-design/icons';
import type { CustomHeaderProps } from 'ag-grid-react';
import { runtimeOf } from './runtime';

/**
 * A column title. A click makes the column the first sort key (see sortAfterClick); the sort
 * position shows only through CSS so that the title's text stays exactly the title.
 */
export function GridHeader(props: CustomHeaderProps) {
  const runtime = runtimeOf(props);
  const field = props.column.getColId();
  const position = runtime.store.useSelect((view) => view.sort.findIndex((key) => key.field === field));
  const direction = runtime.store.useSelect((view) => view.sort.find((key) => key.field === field)?.dir);
  const keys = runtime.store.useSelect((view) => view.sort.length);
  const bold = runtime.store.useSelect((view) => view.bold === field);
  return (
    <div
      className={bold ? 'grid-title grid-title-bold' : 'grid-title'}
      data-testid={`title-${field}`}
      onClick={() => runtime.clickTitle(field)}
    >
      <span className="grid-title-text">{props.displayName}</span>
      {direction && (
        <span className="grid-title-sort" data-sort-position={keys > 1 ? position + 1 : undefined}>
          {direction === 'asc' ? <CaretUpOutlined /> : <CaretDownOutlined />}
        </span>
      )}
    </div>
  );
}
