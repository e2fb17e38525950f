import { parseDecimal, type Decimal } from '../ui/grid';

/** What the threshold box holds: no condition, an amount, or text that is no amount. */
export type Threshold = { kind: 'none' } | { kind: 'amount'; amount: Decimal } | { kind: 'invalid' };

export function thresholdOf(text: string): Threshold {
  if (text.trim() === '') return { kind: 'none' };
  const amount = parseDecimal(text);
  return amount && amount.units >= 0n ? { kind: 'amount', amount } : { kind: 'invalid' };
}

const magnitude = ({ units, scale }: Decimal, to: number) => (units < 0n ? -units : units) * 10n ** BigInt(to - scale);

/** Whether a change, either way, is above the threshold; exact, never through floating point. */
export function exceeds(change: string, threshold: Threshold): boolean {
  if (threshold.kind !== 'amount') return true;
  const amount = parseDecimal(change);
  if (!amount) return false;
  const scale = Math.max(amount.scale, threshold.amount.scale);
  return magnitude(amount, scale) > magnitude(threshold.amount, scale);
}
