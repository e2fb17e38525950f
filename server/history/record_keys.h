#pragma once
// Which employee and which item a record concerns, for the list's filters and for the employee
// and item the auditor reads beside each record. Payment records are kept under the payment's
// id; an edit's values hold only the fields it changed, so a payment's codes come from its other
// records or from the payment row itself.
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "db/connection.h"

namespace history {

struct RecordKeys {
    std::set<std::string> codes;   // employees
    std::set<std::string> lcodes;  // items
};

// The codes a record names by its key and its values; a payment record's may still lack them.
RecordKeys keysOf(std::string_view action, const std::string& rowkey, std::string_view before,
                  std::string_view after);

bool isPaymentAction(std::string_view action);

// The payments' codes as stored now, by id text; ids no row has are left out.
std::map<std::string, RecordKeys> storedPaymentKeys(db::Connection& connection,
                                                    const std::set<std::string>& ids);

// The employees' and items' names as the auditor reads them beside the codes: the register's
// and the catalogue's as they are now, else the name a record of the list kept (an employee
// deleted since).
class RecordNames {
  public:
    RecordNames(db::Connection& connection, const std::set<std::string>& codes,
                const std::set<std::string>& lcodes);
    // A name from a record's values, for a code the register no longer has.
    void keep(const std::string& code, std::string_view values);

    // "100001 นายสมชาย ใจดี", several joined by ", "; empty for none.
    std::string employees(const std::set<std::string>& codes) const;
    std::string items(const std::set<std::string>& lcodes) const;

  private:
    std::map<std::string, std::string> employees_, items_;
};

}  // namespace history
