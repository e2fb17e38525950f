import { Select } from 'antd';
import { useMemo, useRef, useState } from 'react';
import { CartesianGrid, Legend, Line, LineChart, ResponsiveContainer, Tooltip, XAxis, YAxis } from 'recharts';
import { act, api, type MonthKey, type MonthTotal } from '../api';
import { formatAmount } from '../ui/grid';
import { catalogueList } from '../workspace/lists';
import { useWhileShown } from '../workspace/useWhileShown';
import { monthLabel } from './monthLabel';

type Series = 'income' | 'deductions' | 'net' | 'item';

/** A month as the chart draws it: numbers to plot, the exact amounts for the tooltip. */
type Point = { label: string } & Record<Series, number | null> & { exact: Record<Series, string | null> };

/** The lines in the order the legend and the tooltip list them. */
const seriesOrder: Series[] = ['income', 'deductions', 'net', 'item'];

const lineColours: Record<Series, string> = { income: '#3f8f4f', deductions: '#c8553d', net: '#2f6fb3', item: '#8a5cb8' };

const pointOf = (month: MonthTotal): Point => {
  const exact = { income: month.income, deductions: month.deductions, net: month.net, item: month.item };
  const plotted = (text: string | null) => (text === null ? null : Number(text));
  return {
    label: monthLabel(month.montid),
    income: plotted(exact.income),
    deductions: plotted(exact.deductions),
    net: plotted(exact.net),
    item: plotted(exact.item),
    exact,
  };
};

const axisAmount = (value: number) => value.toLocaleString('th-TH', { maximumFractionDigits: 0 });
// The amounts are money: the axis says so. Lines run straight from month to month (type
// "linear"), so that a month without rows shows as the drop it is, not as a curve through it.
const axisTitle = { value: 'บาท', angle: -90, position: 'insideLeft', offset: 0, fontSize: 12 } as const;

interface MonthChartProps {
  /** The month the tab's list was read for; null before it is. */
  month: MonthKey | null;
  /**
   * The tab's list as last read (null before): the totals are read again after each reading of
   * it, so that the list's call goes first (the server answers a session's calls one at a time,
   * and the twelve months take it longer).
   */
  listed: object | null;
}

/** The group's income, deductions, net and one chosen item over the twelve months up to `month`. */
export function MonthChart({ month, listed }: MonthChartProps) {
  const catalogue = catalogueList.state.use().rows;
  const [lcode, setLcode] = useState<string | null>(null);
  const [months, setMonths] = useState<MonthTotal[]>([]);
  // The chart is built after the list's frame, while the server works on its first call: built
  // with the tab, it held back the list's call and its drawing.
  const [asked, setAsked] = useState(false);
  const latest = useRef(0);

  useWhileShown(
    'review',
    () => {
      if (month === null || listed === null) return;
      const ticket = ++latest.current;
      act(async () => {
        const { months: read } = await api.review.totals(month, lcode);
        if (ticket === latest.current) setMonths(read);
      })();
      requestAnimationFrame(() => setTimeout(() => setAsked(true)));
    },
    [month, lcode, listed],
  );

  const points = useMemo(() => months.map(pointOf), [months]);
  const options = useMemo(
    () =>
      catalogue
        .filter((item) => item.lcode !== null)
        .map((item) => ({ value: item.lcode as string, label: `${item.lcode} ${item.lname ?? ''}` })),
    [catalogue],
  );
  const itemName = options.find((option) => option.value === lcode)?.label ?? '';
  const names: Record<Series, string> = { income: 'รายรับ', deductions: 'รายจ่าย', net: 'สุทธิ', item: itemName };

  return (
    <div className="review-chart-panel">
      <div className="review-bar">
        <span>ยอดรวมสิบสองเดือน</span>
        <Select
          data-testid="reviewChartItem"
          className="review-item"
          placeholder="เลือกรายการ"
          value={lcode ?? undefined}
          options={options}
          showSearch={{ optionFilterProp: 'label' }}
          allowClear
          popupMatchSelectWidth={false}
          onChange={(value?: string) => setLcode(value ?? null)}
        />
      </div>
      <div data-testid="reviewChart" className="review-chart">
        {asked && (
          <ResponsiveContainer width="100%" height="100%">
            <LineChart data={points} margin={{ top: 8, right: 28, bottom: 0, left: 8 }}>
              <CartesianGrid stroke="#eef0f3" />
              <XAxis dataKey="label" tick={{ fontSize: 12 }} interval={0} />
              <YAxis tickFormatter={axisAmount} tick={{ fontSize: 12 }} width={84} label={axisTitle} />
              <Tooltip
                itemSorter={(entry) => seriesOrder.indexOf(entry.dataKey as Series)}
                formatter={(_value, _name, entry) => {
                  const series = entry.dataKey as Series;
                  return [formatAmount((entry.payload as Point).exact[series]), names[series]];
                }}
              />
              <Legend itemSorter={null} formatter={(series: Series) => names[series]} />
              {(['income', 'deductions', 'net'] as const).map((series) => (
                <Line key={series} type="linear" dataKey={series} stroke={lineColours[series]} strokeWidth={2} dot={{ r: 3 }} isAnimationActive={false} />
              ))}
              {lcode !== null && <Line type="linear" dataKey="item" stroke={lineColours.item} strokeDasharray="5 3" strokeWidth={2} dot={{ r: 3 }} isAnimationActive={false} />}
            </LineChart>
          </ResponsiveContainer>
        )}
      </div>
    </div>
  );
}
