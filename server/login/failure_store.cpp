#include "login/failure_store.h"

#include "db/transaction.h"

namespace login {
namespace {

int64_t milliseconds(WallTime time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

WallTime timeOf(int64_t milliseconds) {
    return WallTime(std::chrono::milliseconds(milliseconds));
}

const char* kColumns = "failures, windowstart, lastfailure, lockeduntil, locks";

std::optional<FailureRecord> recordOf(const db::ResultSet& result) {
    if (result.rows.empty()) return std::nullopt;
    const db::Row& row = result.rows[0];
    return FailureRecord{static_cast<unsigned>(row.integer("failures")),
                         timeOf(row.integer("windowstart")), timeOf(row.integer("lastfailure")),
                         timeOf(row.integer("lockeduntil")),
                         static_cast<unsigned>(row.integer("locks"))};
}

db::Params keyParams(FailureKind kind, const std::string& key) {
    return {{"kind", std::string(1, static_cast<char>(kind))}, {"keytext", key}};
}

db::Params recordParams(FailureKind kind, const std::string& key, const FailureRecord& record) {
    db::Params params = keyParams(kind, key);
    params.emplace_back("failures", int64_t{record.failures});
    params.emplace_back("windowstart", milliseconds(record.windowStart));
    params.emplace_back("lastfailure", milliseconds(record.lastFailure));
    params.emplace_back("lockeduntil", milliseconds(record.lockedUntil));
    params.emplace_back("locks", int64_t{record.locks});
    return params;
}

// One change under a transaction that holds the key's row (or, on SQLite, the database).
FailureRecord changeOnce(db::Connection& connection, FailureKind kind, const std::string& key,
                         const std::function<void(FailureRecord&)>& apply) {
    const db::Dialect& dialect = connection.dialect();
    db::Transaction transaction(connection);
    auto stored = recordOf(connection.query(
        std::string("SELECT ") + kColumns + " FROM loginfailures" + dialect.heldRows() +
            " WHERE kind = :kind AND keytext = :keytext" + dialect.forUpdate(),
        keyParams(kind, key)));
    FailureRecord record = stored.value_or(FailureRecord{});
    apply(record);
    if (record.empty()) {
        if (stored)
            connection.execute(
                "DELETE FROM loginfailures WHERE kind = :kind AND keytext = :keytext",
                keyParams(kind, key));
    } else if (stored) {
        connection.execute(
            "UPDATE loginfailures SET failures = :failures, windowstart = :windowstart, "
            "lastfailure = :lastfailure, lockeduntil = :lockeduntil, locks = :locks "
            "WHERE kind = :kind AND keytext = :keytext",
            recordParams(kind, key, record));
    } else {
        connection.execute(
            "INSERT INTO loginfailures (kind, keytext, failures, windowstart, lastfailure, "
            "lockeduntil, locks) VALUES (:kind, :keytext, :failures, :windowstart, :lastfailure, "
            ":lockeduntil, :locks)",
            recordParams(kind, key, record));
    }
    transaction.commit();
    return record;
}

}  // namespace

template <class Work>
auto DatabaseFailures::noted(Work work) {
    try {
        return work();
    } catch (const db::Error&) {
        failed_ = true;
        throw;
    }
}

FailureRecord DatabaseFailures::read(FailureKind kind, const std::string& key) {
    return noted([&] {
        return recordOf(connection_.query(std::string("SELECT ") + kColumns +
                                              " FROM loginfailures WHERE kind = :kind AND "
                                              "keytext = :keytext",
                                          keyParams(kind, key)))
            .value_or(FailureRecord{});
    });
}

FailureRecord DatabaseFailures::change(FailureKind kind, const std::string& key,
                                       const std::function<void(FailureRecord&)>& apply) {
    return noted([&] {
        try {
            return changeOnce(connection_, kind, key, apply);
        } catch (const db::RefusedValues&) {
            // Another server inserted the key's first record meanwhile: it is there to change.
            return changeOnce(connection_, kind, key, apply);
        }
    });
}

void DatabaseFailures::forget(WallTime forgotten, WallTime now) {
    noted([&] {
        return connection_.execute(
            "DELETE FROM loginfailures WHERE lastfailure < :forgotten AND lockeduntil < :now",
            {{"forgotten", milliseconds(forgotten)}, {"now", milliseconds(now)}});
    });
}

}  // namespace login
