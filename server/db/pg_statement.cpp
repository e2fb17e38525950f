#include "db/pg_statement.h"

#include <charconv>
#include <cstring>

#include "db/named_params.h"

namespace db {

PgStatement::PgStatement(PgConnection& connection, const std::string& sql, bool prepare)
    : connection_(connection), sql_(toNumbered(sql)) {
    if (!prepare) return;
    std::string name = connection.nextStatementName();
    // No parameter types: the server infers each from its place, so that a later run may bind
    // a value of another kind (a NULL, a number as text).
    connection.check(
        PgResult(PQprepare(connection.handle(), name.c_str(), sql_.c_str(), 0, nullptr)));
    name_ = std::move(name);
    sql_ = {};
}

PgStatement::~PgStatement() {
    if (name_.empty()) return;
    // A connection that is gone has nothing to free, and a failed transaction refuses every
    // command; the server drops what is left with the session.
    PGconn* connection = connection_.handle();
    if (PQstatus(connection) != CONNECTION_OK || PQtransactionStatus(connection) == PQTRANS_INERROR)
        return;
    PgResult(PQexec(connection, ("DEALLOCATE " + name_).c_str()));
}

void PgStatement::start(const std::vector<const Value*>& values) {
    connection_.applyTimeout();
    parameters_.set(values);
    PGconn* connection = connection_.handle();
    if (name_.empty()) {
        result_.reset(PQexecParams(connection, sql_.c_str(), parameters_.count(),
                                   parameters_.types(), parameters_.values(), parameters_.lengths(),
                                   parameters_.formats(), 0));
    } else {
        result_.reset(PQexecPrepared(connection, name_.c_str(), parameters_.count(),
                                     parameters_.values(), parameters_.lengths(),
                                     parameters_.formats(), 0));
    }
    connection_.check(result_);
    // The columns' kinds once a run, not once a field.
    const int columns = PQnfields(result_.get());
    kinds_.clear();
    for (int i = 0; i < columns; ++i) kinds_.push_back(kindOf(PQftype(result_.get(), i)));
    rows_ = PQntuples(result_.get());
    next_ = 0;
}

std::vector<std::string> PgStatement::columnNames() {
    std::vector<std::string> names;
    names.reserve(kinds_.size());
    for (size_t i = 0; i < kinds_.size(); ++i)
        names.emplace_back(PQfname(result_.get(), static_cast<int>(i)));
    return names;
}

bool PgStatement::fetch(std::vector<Value>& values) {
    if (next_ >= rows_) return false;
    const PGresult* result = result_.get();
    const int row = next_++;
    for (size_t i = 0; i < kinds_.size(); ++i) {
        const int column = static_cast<int>(i);
        if (PQgetisnull(result, row, column)) {
            values[i] = std::monostate{};
        } else {
            readField(kinds_[i],
                      {PQgetvalue(result, row, column),
                       static_cast<size_t>(PQgetlength(result, row, column))},
                      values[i]);
        }
    }
    return true;
}

int64_t PgStatement::changedRows() {
    // Empty for a statement that changes no rows (CREATE, SET, ...).
    const char* count = PQcmdTuples(result_.get());
    int64_t rows = 0;
    std::from_chars(count, count + std::strlen(count), rows);
    return rows;
}

void PgStatement::finish() noexcept {
    result_.reset();
    kinds_.clear();
    rows_ = next_ = 0;
}

}  // namespace db
