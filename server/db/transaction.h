#pragma once
// A transaction that rolls back unless it is committed:
//
//     db::Transaction transaction(connection);
//     connection.execute(...);
//     transaction.commit();
//
// On SQLite it takes the write lock when it begins (BEGIN IMMEDIATE), so that a writer waits for
// the lock up front instead of failing half-way when a read lock cannot be upgraded.
#include "db/connection.h"

namespace db {

class Transaction {
  public:
    // Throws Error when the engine refuses or the connection already has a transaction open.
    explicit Transaction(Connection& connection);
    // Rolls back unless committed; never throws.
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Throws Error when the engine refuses, or when a statement of the transaction failed (it
    // is rolled back then, on every engine); the transaction has ended either way.
    void commit();

  private:
    Connection& connection_;
    bool open_ = false;
};

}  // namespace db
