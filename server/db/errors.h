#pragma once
// What the database layer throws.
#include <stdexcept>
#include <string>
#include <string_view>

#include "db/refusal.h"

namespace db {

// A failure reported by the engine or the driver; what() carries the engine's own text.
class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The engine refused the values of a write: a duplicate key, a required value missing, a value
// the column cannot hold. what() is the engine's own text, which names the column: it is meant
// for the user, unlike every other Error, whose text is for the log.
class RefusedValues : public Error {
  public:
    // `sqlState` is the engine's SQLSTATE, empty for SQLite.
    explicit RefusedValues(const std::string& message, std::string_view sqlState = {})
        : Error(message), refusal_(refusalOf(message, sqlState)) {}
    const Refusal& refusal() const { return refusal_; }

  private:
    Refusal refusal_;
};

// A statement stopped because it ran longer than the connection's statement timeout.
class TimeoutError : public Error {
  public:
    using Error::Error;
};

// A statement that lost to another connection's locks: the engine chose it as a deadlock's
// victim, or its wait for a lock ran out. Nothing of it was done (inside a transaction the
// transaction can only roll back); the same work may succeed when it is tried again.
class LockConflict : public Error {
  public:
    using Error::Error;
};

// Whether a SQLSTATE, or SQL Server's error number, is that of a lost lock: a deadlock victim
// (40001 on SQL Server's 1205 and PostgreSQL's serialization failures, 40P01) or a lock wait run
// out (PostgreSQL's 55P03, SQL Server's 1222).
inline bool lostToLocks(std::string_view sqlState, long sqlServerError = 0) {
    return sqlState == "40001" || sqlState == "40P01" || sqlState == "55P03" ||
           sqlServerError == 1205 || sqlServerError == 1222;
}

// A field read as a type it cannot be turned into (NULL as text, "abc" as a number, ...).
class ConversionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace db
