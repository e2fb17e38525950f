#include "db/connection.h"

#include "db/engine_statement.h"
#include "db/named_params.h"

namespace db {

Statement Connection::statement(const std::string& sql, Reuse reuse) {
    refuseWhileStreaming();
    PositionalSql positional = toPositional(sql);
    try {
        return Statement(*this, std::move(positional.names), newStatement(positional.sql, reuse));
    } catch (const Error&) {
        statementFailed();  // ODBC prepares at once: a statement may fail here
        throw;
    }
}

void Connection::refuseWhileStreaming() const {
    // SQL Server serves one result at a time per connection; failing alike on every engine
    // keeps such code from passing its tests on SQLite and PostgreSQL only.
    if (streaming_) {
        throw Error("The connection is still handing out the rows of another statement");
    }
}

ResultSet Connection::query(const std::string& sql, const Params& params) {
    return statement(sql, Reuse::Once).query(params);
}

void Connection::forEach(const std::string& sql, const Params& params, const RowHandler& handle) {
    statement(sql, Reuse::Once).forEach(params, handle);
}

void Connection::forEach(const std::string& sql, const Params& params, ColumnSink& sink) {
    statement(sql, Reuse::Once).forEach(params, sink);
}

int64_t Connection::execute(const std::string& sql, const Params& params) {
    return statement(sql, Reuse::Once).execute(params);
}

int64_t Connection::insertReturningId(const std::string& insert, const Params& params,
                                      const std::string& idColumn) {
    const ResultSet result = query(dialect().insertReturningId(insert, idColumn), params);
    if (result.rows.size() != 1 || result.rows.front().isNull(0))
        throw Error("The insert gave no generated " + idColumn);
    return result.rows.front().integer(0);
}

Statement Connection::prepare(const std::string& sql) {
    return statement(sql, Reuse::Many);
}

}  // namespace db
