#include "workspace/chosen_month.h"

namespace workspace {

app::MonthKey chosenMonth(web::Call& call, const char* chooseText) {
    std::optional<app::MonthKey> month;
    try {
        month = call.monthKey("montid");
    } catch (const web::InvalidField&) {
    }
    if (!month || month->isEmptyDate()) call.reply.refuse(web::BoxKind::Warning, chooseText);
    return *month;
}

}  // namespace workspace
