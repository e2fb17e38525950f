/** A long list as the server sends it: each field named once, each row as its values in that order. */
export interface RowTable {
  fields?: string[];
  rows: unknown[][];
}

/** The rows of a list sent as a table, as objects again. */
export function rowsOfTable<Row>({ fields = [], rows }: RowTable): Row[] {
  return rows.map((values) => {
    const row: Record<string, unknown> = {};
    fields.forEach((field, i) => (row[field] = values[i]));
    return row as Row;
  });
}
