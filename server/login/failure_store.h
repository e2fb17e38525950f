#pragma once
// Where the failed logins of names and addresses are kept when a server is one of several on one
// database: in its table loginfailures, so that a failure on one server counts on every other
// and a name locked on one is locked on all. The throttle keeps its own copy of what it read, and
// the attempts in flight, which are each server's own.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "db/connection.h"

namespace login {

using WallTime = std::chrono::system_clock::time_point;

// What the failures of one name or one address add up to.
struct FailureRecord {
    unsigned failures = 0;  // within the window that starts at windowStart
    WallTime windowStart{}, lastFailure{}, lockedUntil{};
    unsigned locks = 0;  // so far: each lasts twice the one before

    bool empty() const { return failures == 0 && locks == 0; }
    auto operator<=>(const FailureRecord&) const = default;
};

enum class FailureKind : char { Name = 'n', Address = 'a' };

class FailureStore {
  public:
    virtual ~FailureStore() = default;
    // The record of a key; an empty one when there is none. Throws db::Error when the database
    // cannot tell.
    virtual FailureRecord read(FailureKind kind, const std::string& key) = 0;
    // The record as `change` leaves it, the key held against every other server meanwhile (an
    // empty record is removed). Throws db::Error when it cannot be written.
    virtual FailureRecord change(FailureKind kind, const std::string& key,
                                 const std::function<void(FailureRecord&)>& apply) = 0;
    // Records of neither a failure since `forgotten` nor a lock still running at `now` go.
    virtual void forget(WallTime forgotten, WallTime now) = 0;
};

// The store in the database that sessions log in to, on the login's own connection. A database
// without the table (salary-admin upgrade not yet run) fails every call with db::Error, and the
// throttle counts in its own memory alone.
class DatabaseFailures : public FailureStore {
  public:
    explicit DatabaseFailures(db::Connection& connection) : connection_(connection) {}

    FailureRecord read(FailureKind kind, const std::string& key) override;
    FailureRecord change(FailureKind kind, const std::string& key,
                         const std::function<void(FailureRecord&)>& apply) override;
    void forget(WallTime forgotten, WallTime now) override;
    // A call failed: the table is missing, or the database would not answer.
    bool failed() const { return failed_; }

  private:
    template <class Work>
    auto noted(Work work);

    db::Connection& connection_;
    bool failed_ = false;
};

}  // namespace login
