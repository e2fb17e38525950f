// The grid's rules that need no browser: how cells compare, pass a header filter, show as
// amounts, and how a click on a title changes the sort. DataGrid wires them into AG Grid.

export type ColumnKind = 'text' | 'number' | 'amount' | 'flag';

/** One column's condition as its header box holds it. */
export interface FieldFilter {
  field: string;
  value: string;
}

/** The values a flag column's box reports; any other value means no condition. */
export const flagFilterValues = { yes: 'yes', no: 'no' } as const;

export type SortDirection = 'asc' | 'desc';

export interface SortKey {
  field: string;
  dir: SortDirection;
}

export type Move = 'first' | 'prior' | 'next' | 'last';

const isBlank = (value: unknown) => value === null || value === undefined;

/** A cell's value as text; values that are no text, number or flag have none. */
export const cellText = (value: unknown): string =>
  typeof value === 'string' ? value : typeof value === 'number' || typeof value === 'boolean' || typeof value === 'bigint' ? String(value) : '';

const amountNumber = (value: unknown) => Number(cellText(value).replace(/,/g, ''));

/** Orders two cells of a column ascending; an empty cell comes first. */
const thaiOrder = new Intl.Collator('th');

export function compareCells(kind: ColumnKind, a: unknown, b: unknown): number {
  if (isBlank(a) || isBlank(b)) return Number(!isBlank(a)) - Number(!isBlank(b));
  switch (kind) {
    case 'number':
      return Number(a) - Number(b);
    case 'amount':
      return amountNumber(a) - amountNumber(b);
    case 'flag':
      return Number(Boolean(a)) - Number(Boolean(b));
    case 'text':
      // Thai dictionary order (a leading vowel is read after its consonant, tone marks weigh
      // less than letters); digits still compare one by one, so "10" comes before "9" as the
      // server's order of codes has it.
      return thaiOrder.compare(cellText(a), cellText(b));
  }
}

/**
 * Whether a cell passes its column's box. Text matches anywhere without regard to case after
 * trimming the value; a value of blanks only keeps the cells that hold something; an empty
 * cell never passes.
 */
export function cellPasses(kind: ColumnKind, cell: unknown, value: string): boolean {
  if (isBlank(cell)) return false;
  if (kind === 'flag') {
    if (value === flagFilterValues.yes) return cell === true;
    if (value === flagFilterValues.no) return cell === false;
    return true;
  }
  const text = cellText(cell);
  const wanted = value.trim();
  if (wanted === '') return text !== '';
  return text.toLocaleLowerCase().includes(wanted.toLocaleLowerCase());
}

/** The condition a box stands for once the user changed it: an empty box stands for none. */
export const filterOf = (field: string, value: string): FieldFilter | null => (value === '' ? null : { field, value });

/**
 * The sort after a click on a title: the clicked column becomes the first key and the keys
 * before it follow. A click on the column that is already first reverses it; a column that
 * was a later key moves to the front ascending.
 */
export function sortAfterClick(model: readonly SortKey[], field: string): SortKey[] {
  const [first] = model;
  if (first?.field === field) return [{ field, dir: first.dir === 'asc' ? 'desc' : 'asc' }, ...model.slice(1)];
  return [{ field, dir: 'asc' }, ...model.filter((key) => key.field !== field)];
}

/** The row index a move lands on; -1 when there are no rows. Without a selection every move starts from the top. */
export function moveTarget(current: number, count: number, move: Move): number {
  if (count === 0) return -1;
  if (current < 0 || current >= count) return move === 'last' ? count - 1 : 0;
  switch (move) {
    case 'first':
      return 0;
    case 'prior':
      return Math.max(current - 1, 0);
    case 'next':
      return Math.min(current + 1, count - 1);
    case 'last':
      return count - 1;
  }
}

const decimalText = /^([+-]?)(\d*)(?:\.(\d*))?$/;

/** An exact decimal: `units` of 10^-scale (12.5 is 125n at scale 1). */
export interface Decimal {
  units: bigint;
  scale: number;
}

/** A decimal string (thousands separators allowed) or a whole number, exactly; null for anything else. */
export function parseDecimal(value: unknown): Decimal | null {
  if (isBlank(value)) return null;
  const parts = decimalText.exec(cellText(value).replace(/,/g, '').trim());
  if (!parts || (parts[2] === '' && !parts[3])) return null;
  const [, sign, whole, fraction = ''] = parts;
  const units = BigInt((whole || '0') + fraction);
  return { units: sign === '-' ? -units : units, scale: fraction.length };
}

/**
 * A plain amount ("-1,234.5", blanks around it) in ten-thousandths, with its decimals; null for
 * any other text, and for more than four decimals or eleven whole digits, which the exact reading
 * takes.
 */
function plainAmount(text: string): { units: number; scale: number } | null {
  let at = 0;
  let end = text.length;
  while (at < end && text.charCodeAt(at) <= 32) at++;
  while (end > at && text.charCodeAt(end - 1) <= 32) end--;
  let sign = 1;
  const first = text.charCodeAt(at);
  if (first === 45 || first === 43) {
    if (first === 45) sign = -1;
    at++;
  }
  let whole = 0;
  let wholeDigits = 0;
  let fraction = 0;
  let scale = 0;
  let point = false;
  for (; at < end; at++) {
    const c = text.charCodeAt(at);
    if (c >= 48 && c <= 57) {
      if (point) {
        if (++scale > 4) return null;
        fraction = fraction * 10 + (c - 48);
      } else {
        if (++wholeDigits > 11) return null;
        whole = whole * 10 + (c - 48);
      }
    } else if (c === 46 && !point) point = true;
    else if (c !== 44 || point) return null;
  }
  if (wholeDigits === 0 && scale === 0) return null;
  return { units: sign * (whole * 10_000 + fraction * 10 ** (4 - scale)), scale };
}

const rescaled = ({ units, scale }: Decimal, to: number) => units * 10n ** BigInt(to - scale);

/** The exact sum of amounts, never through binary floating point; what is no number counts as nothing. */
export function sumDecimals(values: Iterable<unknown>): Decimal {
  let total: Decimal = { units: 0n, scale: 0 };
  const add = (amount: Decimal) => {
    const scale = Math.max(total.scale, amount.scale);
    total = { units: rescaled(total, scale) + rescaled(amount, scale), scale };
  };
  // Amounts as the server sends them (at most four decimals, well inside 2^53 ten-thousandths)
  // add up in a plain number, exactly, without a BigInt each, and are read digit by digit
  // rather than through a pattern: a list of 3,000 rows sums in a fraction of the time. Anything
  // else takes the exact way.
  let quick = 0;
  let quickScale = 0;
  for (const value of values) {
    const amount = typeof value === 'string' ? plainAmount(value) : null;
    if (amount && Number.isSafeInteger(quick + amount.units)) {
      quick += amount.units;
      quickScale = Math.max(quickScale, amount.scale);
      continue;
    }
    const exact = parseDecimal(value);
    if (exact) add(exact);
  }
  add({ units: BigInt(quick) / 10n ** BigInt(4 - quickScale), scale: quickScale });
  return total;
}

/** Whole hundredths, rounded half away from zero on the digits themselves. */
function centsOf(amount: Decimal): bigint {
  if (amount.scale <= 2) return rescaled(amount, 2);
  const divisor = 10n ** BigInt(amount.scale - 2);
  const magnitude = amount.units < 0n ? -amount.units : amount.units;
  const cents = magnitude / divisor + ((magnitude % divisor) * 2n >= divisor ? 1n : 0n);
  return amount.units < 0n ? -cents : cents;
}

const grouped = (units: bigint) => units.toString().replace(/\B(?=(\d{3})+(?!\d))/g, ',');

/** Hundredths as "1,234.50"; `leadingZero` false leaves the whole part empty below one (".50"). */
function showCents(cents: bigint, leadingZero: boolean): string {
  const magnitude = cents < 0n ? -cents : cents;
  const whole = magnitude / 100n;
  const shown = `${whole === 0n && !leadingZero ? '' : grouped(whole)}.${(magnitude % 100n).toString().padStart(2, '0')}`;
  return cents < 0n ? `-${shown}` : shown;
}

/** "#,##0.00" of a decimal string. Text that is no number is shown as it is. */
export function formatAmount(value: unknown): string {
  if (isBlank(value)) return '';
  const amount = parseDecimal(value);
  return amount ? showCents(centsOf(amount), true) : cellText(value);
}

/** "#,###.00" of an exact amount, as totals show it: 1234.5 is "1,234.50", zero is ".00". */
export const formatTotal = (amount: Decimal): string => showCents(centsOf(amount), false);
