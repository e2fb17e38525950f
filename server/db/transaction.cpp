#include "db/transaction.h"

namespace db {

Transaction::Transaction(Connection& connection) : connection_(connection) {
    if (connection_.inTransaction_) {
        throw Error("A transaction is already open on this connection");
    }
    connection_.refuseWhileStreaming();
    connection_.beginTransaction();
    connection_.inTransaction_ = open_ = true;
    connection_.spoiled_ = false;
}

Transaction::~Transaction() {
    if (!open_) return;
    connection_.inTransaction_ = false;
    try {
        connection_.rollbackTransaction();
    } catch (...) {
        // Unwinding from the error that matters, or the connection is gone; both engines have
        // rolled back what they could and autocommit is on again.
    }
}

void Transaction::commit() {
    if (!open_) throw Error("The transaction has already ended");
    connection_.refuseWhileStreaming();
    open_ = connection_.inTransaction_ = false;
    if (connection_.spoiled_) {
        connection_.rollbackTransaction();
        throw Error("Commit failed: a statement of the transaction failed, so it was rolled back");
    }
    connection_.commitTransaction();
}

}  // namespace db
