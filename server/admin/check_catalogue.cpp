#include "admin/check_catalogue.h"

#include "db/text.h"

namespace admin {
namespace {

// SQL Server: a narrow text column holds Thai only in a Thai code page (874, Thai_CI_AS and its
// kin) or a UTF-8 collation (65001); the N types hold any text.
const char* kSqlServerColumns =
    "SELECT c.TABLE_NAME AS t, c.COLUMN_NAME AS c, c.DATA_TYPE AS type, "
    "c.CHARACTER_MAXIMUM_LENGTH AS width, CAST(c.NUMERIC_SCALE AS INT) AS scale, "
    "COLUMNPROPERTY(OBJECT_ID(QUOTENAME(c.TABLE_SCHEMA) + '.' + QUOTENAME(c.TABLE_NAME)), "
    "c.COLUMN_NAME, 'IsIdentity') AS generated, "
    "CASE WHEN c.DATA_TYPE IN ('varchar', 'char', 'text') AND "
    "CAST(COLLATIONPROPERTY(c.COLLATION_NAME, 'CodePage') AS INT) NOT IN (874, 65001) "
    "THEN 0 ELSE 1 END AS thai "
    "FROM INFORMATION_SCHEMA.COLUMNS c WHERE c.TABLE_SCHEMA = SCHEMA_NAME()";
const char* kPostgresColumns =
    "SELECT table_name AS t, column_name AS c, data_type AS type, "
    "character_maximum_length AS width, numeric_scale AS scale, "
    "CASE WHEN is_identity = 'YES' OR column_default LIKE 'nextval(%' THEN 1 ELSE 0 END "
    "AS generated, 1 AS thai "
    "FROM information_schema.columns WHERE table_schema = current_schema()";
// An INTEGER PRIMARY KEY is the row id, which SQLite generates.
const char* kSqliteColumns =
    "SELECT m.name AS t, p.name AS c, lower(p.type) AS type, NULL AS width, NULL AS scale, "
    "CASE WHEN p.pk = 1 AND lower(p.type) = 'integer' THEN 1 ELSE 0 END AS generated, 1 AS thai "
    "FROM sqlite_master m, pragma_table_info(m.name) p WHERE m.type = 'table'";

const char* kSqlServerIndexes =
    "SELECT t.name AS t, i.name AS i, CAST(i.is_unique AS INT) AS u, c.name AS c "
    "FROM sys.indexes i JOIN sys.tables t ON t.object_id = i.object_id "
    "JOIN sys.index_columns ic ON ic.object_id = i.object_id AND ic.index_id = i.index_id "
    "JOIN sys.columns c ON c.object_id = ic.object_id AND c.column_id = ic.column_id "
    "WHERE ic.key_ordinal > 0 AND t.schema_id = SCHEMA_ID() "
    "ORDER BY t.name, i.name, ic.key_ordinal";
const char* kPostgresIndexes =
    "SELECT t.relname AS t, i.relname AS i, CASE WHEN x.indisunique THEN 1 ELSE 0 END AS u, "
    "a.attname AS c "
    "FROM pg_index x JOIN pg_class t ON t.oid = x.indrelid "
    "JOIN pg_class i ON i.oid = x.indexrelid JOIN pg_namespace s ON s.oid = t.relnamespace "
    "CROSS JOIN LATERAL unnest(x.indkey) WITH ORDINALITY AS k(attnum, n) "
    "JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.attnum "
    "WHERE s.nspname = current_schema() ORDER BY t.relname, i.relname, k.n";
// The row id of an INTEGER PRIMARY KEY has no index entry of its own: it is the table's order.
const char* kSqliteIndexes =
    "SELECT m.name AS t, l.name AS i, l.\"unique\" AS u, c.name AS c "
    "FROM sqlite_master m, pragma_index_list(m.name) l, pragma_index_info(l.name) c "
    "WHERE m.type = 'table' "
    "UNION ALL SELECT m.name, 'rowid', 1, p.name FROM sqlite_master m, "
    "pragma_table_info(m.name) p WHERE m.type = 'table' AND p.pk = 1 AND lower(p.type) = 'integer' "
    "ORDER BY 1, 2";

const char* kSqlServerStatistics =
    "SELECT DISTINCT OBJECT_NAME(s.object_id) AS t FROM sys.stats s "
    "WHERE STATS_DATE(s.object_id, s.stats_id) IS NOT NULL";
const char* kPostgresStatistics =
    "SELECT DISTINCT tablename AS t FROM pg_stats WHERE schemaname = current_schema()";
// SQLite keeps its statistics in sqlite_stat1, which its first ANALYZE creates.
const char* kSqliteStatistics = "SELECT DISTINCT tbl AS t FROM sqlite_stat1";

struct Statements {
    const char* columns;
    const char* indexes;
    const char* statistics;
};

Statements statementsOf(db::Engine engine) {
    switch (engine) {
        case db::Engine::PostgreSQL:
            return {kPostgresColumns, kPostgresIndexes, kPostgresStatistics};
        case db::Engine::SQLite:
            return {kSqliteColumns, kSqliteIndexes, kSqliteStatistics};
        case db::Engine::SqlServer:
            break;
    }
    return {kSqlServerColumns, kSqlServerIndexes, kSqlServerStatistics};
}

std::optional<int64_t> integerOrNull(const db::Row& row, std::string_view name) {
    if (row.isNull(name)) return std::nullopt;
    return row.integer(name);
}

std::string lower(const db::Row& row, std::string_view name) {
    return db::asciiLower(row.text(name));
}

std::vector<FoundIndex> indexesOf(const db::ResultSet& rows) {
    std::vector<FoundIndex> indexes;
    for (const db::Row& row : rows.rows) {
        const std::string table = lower(row, "t"), name = lower(row, "i");
        if (indexes.empty() || indexes.back().table != table || indexes.back().name != name)
            indexes.push_back({table, name, {}, row.integer("u") != 0});
        indexes.back().columns.push_back(lower(row, "c"));
    }
    return indexes;
}

// PostgreSQL keeps text in the database's encoding: Thai needs UTF-8 or WIN874.
std::string postgresTextProblem(db::Connection& connection) {
    const std::string encoding =
        connection
            .query(
                "SELECT pg_encoding_to_char(encoding) AS e FROM pg_database "
                "WHERE datname = current_database()")
            .rows.at(0)
            .text("e");
    if (encoding == "UTF8" || encoding == "WIN874") return {};
    return "the database's encoding " + encoding + " cannot hold Thai text (UTF8 can)";
}

}  // namespace

std::vector<std::string> catalogueStatements(db::Engine engine) {
    const Statements sql = statementsOf(engine);
    return {sql.columns, sql.indexes, sql.statistics};
}

Catalogue readCatalogue(db::Connection& connection) {
    const db::Engine engine = connection.dialect().engine();
    const Statements sql = statementsOf(engine);
    Catalogue catalogue;
    for (const db::Row& row : connection.query(sql.columns).rows) {
        catalogue.columns.push_back({lower(row, "t"), lower(row, "c"), lower(row, "type"),
                                     integerOrNull(row, "width"), integerOrNull(row, "scale"),
                                     !row.isNull("generated") && row.integer("generated") == 1,
                                     row.integer("thai") != 0});
    }
    catalogue.indexes = indexesOf(connection.query(sql.indexes));
    try {
        for (const db::Row& row : connection.query(sql.statistics).rows)
            catalogue.withStatistics.insert(lower(row, "t"));
    } catch (const db::Error&) {
        // SQLite before its first ANALYZE: no sqlite_stat1, so no statistics at all.
        if (engine != db::Engine::SQLite) throw;
    }
    if (engine == db::Engine::PostgreSQL) catalogue.textProblem = postgresTextProblem(connection);
    return catalogue;
}

}  // namespace admin
