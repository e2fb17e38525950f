#include "db/pg_connection.h"

#include <string_view>

#include "db/pg_statement.h"

namespace db {
namespace {

constexpr const char* kConnectTimeoutSeconds = "10";
// Dates and binary values come in the forms that fetch reads, whatever the server's, the
// database's or the role's defaults.
constexpr const char* kSessionOptions = "-c DateStyle=ISO -c bytea_output=hex";

std::string trimEnd(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    return std::string(text);
}

// The server's report as psql prints it, with its SQLSTATE in front (what the refusal reader
// and the log expect): "[23505] ERROR: duplicate key ...\nDETAIL: Key (code)=(1) ...".
std::string errorText(PGconn* connection, const PGresult* result) {
    auto field = [&](int code) -> std::string_view {
        const char* value = result ? PQresultErrorField(result, code) : nullptr;
        return value ? value : "";
    };
    const std::string_view primary = field(PG_DIAG_MESSAGE_PRIMARY);
    if (primary.empty()) {
        // libpq's own failures, a lost connection for one, have no fields.
        const char* own = result ? PQresultErrorMessage(result) : "";
        std::string text = trimEnd(*own ? own : PQerrorMessage(connection));
        return text.empty() ? "PostgreSQL gave no reason" : text;
    }
    std::string text;
    if (const auto state = field(PG_DIAG_SQLSTATE); !state.empty())
        text.append("[").append(state).append("] ");
    if (const auto severity = field(PG_DIAG_SEVERITY); !severity.empty())
        text.append(severity).append(": ");
    text.append(primary);
    if (const auto detail = field(PG_DIAG_MESSAGE_DETAIL); !detail.empty())
        text.append("\nDETAIL: ").append(detail);
    if (const auto hint = field(PG_DIAG_MESSAGE_HINT); !hint.empty())
        text.append("\nHINT: ").append(hint);
    return text;
}

// Notices (a ROLLBACK with no transaction open, say) would otherwise go to stderr.
void ignoreNotice(void*, const char*) {}

}  // namespace

PgConnection::PgConnection(const ConnectionSettings& settings) {
    const std::string port = std::to_string(settings.port);
    // Keywords and values apart, never one conninfo string, so that no value can be read as
    // another setting; expand_dbname 0 keeps the database name a name.
    const char* const keywords[] = {
        "host",    "port", "dbname", "user", "password", "connect_timeout", "client_encoding",
        "options", nullptr};
    const char* const values[] = {settings.server.c_str(),
                                  port.c_str(),
                                  settings.database.c_str(),
                                  settings.user.c_str(),
                                  settings.password.c_str(),
                                  kConnectTimeoutSeconds,
                                  "UTF8",
                                  kSessionOptions,
                                  nullptr};
    connection_ = PQconnectdbParams(keywords, values, 0);
    if (PQstatus(connection_) == CONNECTION_OK) {
        PQsetNoticeProcessor(connection_, ignoreNotice, nullptr);
        return;
    }
    // libpq's text names the host, the port and the user, never the password.
    const std::string reason =
        connection_ ? trimEnd(PQerrorMessage(connection_)) : "libpq is out of memory";
    PQfinish(connection_);
    throw Error("Cannot connect to PostgreSQL at " + settings.server + ":" + port + ": " + reason);
}

PgConnection::~PgConnection() {
    PQfinish(connection_);
}

std::unique_ptr<EngineStatement> PgConnection::newStatement(const std::string& sql, Reuse reuse) {
    return std::make_unique<PgStatement>(*this, sql, reuse == Reuse::Many);
}

PgResult PgConnection::run(const char* sql) const {
    return PgResult(PQexec(connection_, sql));
}

void PgConnection::check(const PgResult& result) const {
    switch (PQresultStatus(result.get())) {
        case PGRES_COMMAND_OK:
        case PGRES_TUPLES_OK:
            return;
        case PGRES_EMPTY_QUERY:
            throw Error("The statement is empty");
        default:
            break;
    }
    const char* field = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
    const std::string_view state = field ? field : "";
    const std::string message = errorText(connection_, result.get());
    // 57014 is any cancelled statement; this connection cancels none but by its timeout.
    if (state == "57014" && applied_ && applied_->count() > 0) {
        throw TimeoutError("The statement timed out after " + std::to_string(applied_->count()) +
                           " s: " + message);
    }
    if (refusesValues(state)) throw RefusedValues(message, state);
    if (lostToLocks(state)) throw LockConflict(message);
    throw Error(message);
}

void PgConnection::applyTimeout() {
    if (applied_ == timeout_) return;
    const std::string sql =
        "SET statement_timeout = " + std::to_string(timeout_.count() * 1000);  // milliseconds
    check(run(sql.c_str()));
    applied_ = timeout_;
    if (PQtransactionStatus(connection_) != PQTRANS_IDLE) appliedInTransaction_ = true;
}

void PgConnection::beginTransaction() {
    check(run("BEGIN"));
}

void PgConnection::commitTransaction() {
    endTransaction("COMMIT", "Commit failed: ");
}

void PgConnection::rollbackTransaction() {
    endTransaction("ROLLBACK", "Rollback failed: ");
}

void PgConnection::endTransaction(const char* sql, const std::string& failure) {
    const PgResult result = run(sql);
    std::string message;
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
        message = errorText(connection_, result.get());
    } else if (std::string_view(PQcmdStatus(result.get())) != sql) {
        // The server answers COMMIT with ROLLBACK when a statement of the transaction failed.
        message = "a statement of the transaction failed, so the server rolled it back";
    }
    // A SET of the statement timeout lasts only if its transaction commits.
    if (appliedInTransaction_ && (!message.empty() || std::string_view(sql) != "COMMIT"))
        applied_.reset();
    appliedInTransaction_ = false;
    if (message.empty()) return;
    // A failed COMMIT has ended the transaction already; a failed ROLLBACK may not have.
    const PGTransactionStatusType status = PQtransactionStatus(connection_);
    if (status == PQTRANS_INTRANS || status == PQTRANS_INERROR) run("ROLLBACK");
    throw Error(failure + message);
}

}  // namespace db
