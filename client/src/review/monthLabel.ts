import dayjs from 'dayjs';
import type { MonthKey } from '../api';

/** A month as the chart names it: the Thai short name and the Buddhist year, e.g. "ม.ค. 69". */
export const monthLabel = (key: MonthKey) => dayjs(`${key.slice(0, 4)}-${key.slice(4, 6)}-01`).format('MMM BB');
