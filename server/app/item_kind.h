#pragma once
// The two halves of the item catalogue, told apart by the item code as a number: income items
// (CAST(lcode AS INTEGER) - 100 < 100) and deductions (> 100). Code 200 is in neither. The
// payment screens, the catalogue and the documents all draw the line here.
#include <string>

namespace app {

enum class PaymentKind { Income, Deduction };

// The SQL condition that keeps item codes of the kind, on the given column.
std::string kindCondition(PaymentKind kind, const std::string& column);

}  // namespace app
