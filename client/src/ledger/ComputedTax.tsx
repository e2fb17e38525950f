import { useEffect, useState } from 'react';
import { act, api, type MonthTaxRow } from '../api';
import { formatAmount } from '../ui/grid';
import { useWorkspace } from '../workspace/WorkspaceContext';
import { deductionLedger, incomeLedger } from './ledgerLists';

/**
 * The employee's tax of the searched month as the method works it out, beside item 206 as
 * entered; read again whenever the employee's rows are.
 */
export function ComputedTax({ code }: { code: string | null }) {
  const { searchedMonth } = useWorkspace();
  const income = incomeLedger.state.use().rows;
  const deductions = deductionLedger.state.use().rows;
  const [line, setLine] = useState<{ code: string; line: MonthTaxRow | null } | null>(null);

  useEffect(() => {
    if (code === null) return;
    let current = true;
    act(async () => {
      const answer = await api.monthTax.person(searchedMonth, code);
      if (current) setLine({ code, line: answer.line });
    })();
    return () => {
      current = false;
    };
  }, [code, searchedMonth, income, deductions]);

  const shown = line?.code === code ? line.line : null;
  if (!shown) return <span data-testid="computedTax" className="ledger-computed-tax" />;
  return (
    <span data-testid="computedTax" className={`ledger-computed-tax${Number(shown.difference) !== 0 ? ' ledger-computed-tax-differs' : ''}`}>
      {`ภาษีที่คำนวณ${shown.settles ? ' (ปรับปรุงสิ้นปี)' : ''} ${formatAmount(shown.computed)} · บันทึก (206) ${formatAmount(shown.entered)}`}
    </span>
  );
}
