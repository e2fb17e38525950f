import { Select } from 'antd';

export interface LookupOption {
  code: string;
  name: string | null;
}

interface LookupBoxProps {
  testId: string;
  options: LookupOption[];
  value: string | null;
  readOnly: boolean;
  onChange: (code: string | null) => void;
}

const contains = (text: string | null, typed: string) => (text ?? '').toLowerCase().includes(typed.toLowerCase());

/** Shows the name of the stored code; typing narrows the names to those containing the text. */
export function LookupBox({ testId, options, value, readOnly, onChange }: LookupBoxProps) {
  return (
    <Select
      data-testid={testId}
      className="lookup-box"
      showSearch={{ filterOption: (typed, option) => contains(option?.label ?? null, typed) }}
      allowClear={!readOnly}
      open={readOnly ? false : undefined}
      value={value ?? undefined}
      options={options.map((option) => ({ value: option.code, label: option.name ?? option.code }))}
      onChange={(code?: string) => !readOnly && onChange(code ?? null)}
    />
  );
}
