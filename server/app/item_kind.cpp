#include "app/item_kind.h"

namespace app {

std::string kindCondition(PaymentKind kind, const std::string& column) {
    return "CAST(" + column + " AS INTEGER) - 100 " + (kind == PaymentKind::Income ? "<" : ">") +
           " 100";
}

}  // namespace app
