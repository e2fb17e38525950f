import { Select } from 'antd';
import type { Item } from '../api';

interface ItemBoxProps {
  testId: string;
  items: readonly Item[];
  /** The chosen item's code; null when none is chosen. */
  value: string | null;
  onChange: (lcode: string | null) => void;
}

const contains = (text: string, part: string) => text.toLocaleLowerCase().includes(part.toLocaleLowerCase());

const listed = (items: readonly Item[]) => items.filter((item): item is Item & { lcode: string } => item.lcode !== null);

/** An item chosen by its name: the list shows names only, typing narrows it to names containing the text. */
export function ItemNameBox({ testId, items, value, onChange }: ItemBoxProps) {
  const options = listed(items).map((item) => ({ value: item.lcode, label: item.lname ?? '' }));
  return (
    <Select
      data-testid={testId}
      className="bulk-item"
      value={value ?? undefined}
      options={options}
      showSearch={{ filterOption: (typed, option) => contains(option?.label ?? '', typed) }}
      allowClear
      popupMatchSelectWidth={false}
      onChange={(lcode?: string) => onChange(lcode ?? null)}
    />
  );
}

/** An item chosen by its code: the list shows code and name, the box and the typing work on the code. */
export function ItemCodeBox({ testId, items, value, onChange }: ItemBoxProps) {
  const options = listed(items).map((item) => ({ value: item.lcode, label: item.lcode, name: item.lname ?? '' }));
  return (
    <Select
      data-testid={testId}
      className="bulk-item"
      value={value ?? undefined}
      options={options}
      showSearch={{ filterOption: (typed, option) => contains(option?.label ?? '', typed) }}
      optionRender={(option) => (
        <div className="bulk-item-row">
          <span className="bulk-item-code">{option.data.label}</span>
          <span className="bulk-item-name">{option.data.name}</span>
        </div>
      )}
      allowClear
      popupMatchSelectWidth={false}
      onChange={(lcode?: string) => onChange(lcode ?? null)}
    />
  );
}

/** The text the name box shows for the chosen item. */
export const itemNameOf = (items: readonly Item[], lcode: string | null) =>
  lcode === null ? '' : (items.find((item) => item.lcode === lcode)?.lname ?? '');
