// Reads every SQL Server statement text of the ledger with node-sql-parser's Transact-SQL
// grammar: the hand-checked copy of what the dialect, the schema step, the upgrade and the check
// send (server/tests/admin/sqlserver_statements.sql, which a C++ test holds equal to what the
// code makes) and the schema file itself (server/admin/schema/sqlserver.sql). A statement the
// parser cannot read fails the check, unless it is one of the constructs listed below, which
// are Transact-SQL that this parser does not know; each is named in the output.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import pkg from 'node-sql-parser';

const { Parser } = pkg;
const repo = join(dirname(fileURLToPath(import.meta.url)), '..', '..');

// Transact-SQL that node-sql-parser's grammar cannot read, each with the statements it skips.
const unreadable = [
  {
    construct: 'UPDATE STATISTICS table (refreshing the planner\'s statistics)',
    matches: (sql) => /^UPDATE STATISTICS /i.test(sql),
  },
  {
    construct: 'SET IDENTITY_INSERT table ON|OFF (rows written back with the ids they had)',
    matches: (sql) => /^SET IDENTITY_INSERT \w+ (ON|OFF)$/i.test(sql),
  },
];

// The hand-checked copy: statements end at a line "GO"; "--" lines are notes.
function checkedCopy(path) {
  const statements = [];
  let lines = [];
  for (const line of readFileSync(path, 'utf8').split('\n')) {
    if (line.startsWith('--')) continue;
    if (line !== 'GO') {
      lines.push(line);
      continue;
    }
    statements.push(lines.join('\n'));
    lines = [];
  }
  return statements;
}

// The schema file as the administration tool cuts it: one statement per ";" at a line's end.
function schemaFile(path) {
  const statements = [];
  let lines = [];
  for (const raw of readFileSync(path, 'utf8').split('\n')) {
    const line = raw.trim();
    if (line === '' || line.startsWith('--')) continue;
    lines.push(line);
    if (line.endsWith(';')) {
      statements.push(lines.join('\n').slice(0, -1));
      lines = [];
    }
  }
  return statements;
}

// The ledger's ":name" parameters become SQL Server's own "@name" (the driver sends them as
// markers); literals are left as they are.
function withSqlServerParameters(sql) {
  return sql.replace(/('(?:[^']|'')*')|:([A-Za-z_][A-Za-z0-9_]*)/g, (all, literal, name) =>
    literal ?? `@${name}`);
}

// The grammar also reads LIMIT, which SQL Server does not have: the dialect's row limit must
// be TOP.
function limits(ast) {
  return (Array.isArray(ast) ? ast : [ast]).some((a) => a && a.limit && a.limit.value?.length);
}

const parser = new Parser();
const sources = [
  ['server/tests/admin/sqlserver_statements.sql', checkedCopy],
  ['server/admin/schema/sqlserver.sql', schemaFile],
];
let read = 0;
let failed = 0;
const skipped = new Map();
for (const [file, cut] of sources) {
  for (const statement of cut(join(repo, file))) {
    const listed = unreadable.find((u) => u.matches(statement));
    if (listed) {
      skipped.set(listed.construct, (skipped.get(listed.construct) ?? 0) + 1);
      continue;
    }
    try {
      const ast = parser.astify(withSqlServerParameters(statement), { database: 'TransactSQL' });
      if (limits(ast)) throw new Error('LIMIT is not Transact-SQL (use TOP)');
      ++read;
    } catch (error) {
      ++failed;
      console.error(`${file}: cannot read\n  ${statement.replace(/\n/g, '\n  ')}\n  ${error.message}`);
    }
  }
}
console.log(`T-SQL check: ${read} statements read as Transact-SQL, ${failed} not`);
for (const [construct, count] of skipped)
  console.log(`  skipped, as the parser cannot read it: ${construct} (${count})`);
process.exit(failed === 0 ? 0 : 1);
