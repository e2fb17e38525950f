import type { ReactNode } from 'react';
import './personnel.css';

/** One labelled control of the personnel detail's forms. */
export function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="personnel-field">
      <span className="personnel-label">{label}</span>
      {children}
    </label>
  );
}
