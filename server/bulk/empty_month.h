#pragma once
#include "app/month_key.h"

namespace bulk {

// A blank month picker stands for the empty date (30 December 1899), whose month has no rows.
inline app::MonthKey emptyDateMonth() {
    return app::MonthKey::parse("189912");
}

}  // namespace bulk
