import { personnelState } from './personnelStore';

/** The personnel list on the left, over the register's shared state. */
export function PersonnelListPane() {
  const { rows } = personnelState.use();
  return <div data-testid="UniDBGrid1">{rows.length}</div>;
}
