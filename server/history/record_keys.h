#pragma once
// Which employee and which item a record concerns, for the list's filters. Payment records are
// kept under the payment's id; an edit's values hold only the fields it changed, so a payment's
// codes come from its other records or from the payment row itself.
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

}  // namespace history
