// The ledger grids' totals, summed exactly from the rows' decimal strings.
import { formatTotal, sumDecimals } from '../ui/grid/logic';

/** "฿ " and the exact sum as "#,###.00 " (with its trailing blank): 1234.5 → "฿ 1,234.50 ", nothing → "฿ .00 ". */
export const moneyTotal = (rows: readonly { money: string | null }[]) => `฿ ${formatTotal(sumDecimals(rows.map((row) => row.money)))} `;
