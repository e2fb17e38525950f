/** How far a long call of the session has got, as the server's progress calls answer. */
export interface CallProgress {
  running: boolean;
  /** 0..100. */
  percent: number;
  /** Units of the work (payslips, pages) done and in all, where the server counts them. */
  done?: number;
  total?: number;
}
