#pragma once
// The month a tab works on, as the clerk searched it.
#include "app/month_key.h"
#include "web/call.h"

namespace workspace {

// The call's "montid"; a missing, malformed or empty one is refused with `chooseText`.
app::MonthKey chosenMonth(web::Call& call, const char* chooseText);

}  // namespace workspace
