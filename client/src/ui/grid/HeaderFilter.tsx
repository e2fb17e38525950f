import { CloseCircleFilled } from '@ant-design/icons';
import { Input, Select } from 'antd';
import type { CustomFloatingFilterProps } from 'ag-grid-react';
import { flagFilterValues } from './logic';
import { runtimeOf } from './runtime';

const flagChoices = [
  { value: '', label: 'All' },
  { value: flagFilterValues.yes, label: 'Yes' },
  { value: flagFilterValues.no, label: 'No' },
];

/**
 * The box under a title (test id `filter-<field>`). It only reports what is typed: DataGrid
 * decides what filters, locally or through the screen.
 */
export function HeaderFilter(props: CustomFloatingFilterProps) {
  const runtime = runtimeOf(props);
  const field = props.column.getColId();
  const column = runtime.column(field);
  const text = runtime.store.useSelect((view) => view.filterTexts[field] ?? '');
  const testId = `filter-${field}`;

  switch (column?.filter) {
    case 'flag':
      return (
        <Select
          size="small"
          className="grid-filter"
          data-testid={testId}
          value={text}
          options={flagChoices}
          onChange={(value: string) => runtime.typeFilter(field, value, true)}
          getPopupContainer={runtime.popupContainer}
        />
      );
    case 'fixed':
      return <Input size="small" className="grid-filter" data-testid={testId} value={column.fixedFilterText ?? ''} readOnly />;
    case 'box':
    case 'clearableBox':
      return (
        <Input
          size="small"
          className="grid-filter"
          data-testid={testId}
          value={text}
          allowClear={column.filter === 'clearableBox' && { clearIcon: <CloseCircleFilled data-testid={`${testId}-clear`} /> }}
          onChange={(event) => runtime.typeFilter(field, event.target.value, false)}
          onPressEnter={(event) => runtime.typeFilter(field, event.currentTarget.value, true)}
        />
      );
    default:
      return null;
  }
}
