import type { Rows } from './rows';
import { get } from './transport';

export interface Position {
  pcode: string;
  pname: string | null;
}

export interface Status {
  stcode: string;
  stname: string | null;
}

/** A code and the name a picker shows for it. */
export interface Choice {
  code: string;
  name: string | null;
}

/** The session's lists that the personnel record's boxes choose from. */
export interface SessionLookups {
  positions: Choice[];
  departments: Choice[];
  groups: Choice[];
}

export const lookups = {
  positions: () => get<Rows<Position>>('/api/lookups/positions'),
  statuses: () => get<Rows<Status>>('/api/lookups/statuses'),
  session: () => get<SessionLookups>('/api/lookups/session'),
  /** The group's employees for pickers, read once per window. */
  employeeChoices: () => get<Rows<Choice>>('/api/employees/choices'),
};
