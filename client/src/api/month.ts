import type { Dayjs } from 'dayjs';

/**
 * A month as calls name it: "yyyymm" with the Gregorian year ("202601"), whatever era the
 * screen shows.
 */
export type MonthKey = string & { readonly brand: 'MonthKey' };

export const monthKeyOf = (date: Dayjs) => `${date.year()}${String(date.month() + 1).padStart(2, '0')}` as MonthKey;
