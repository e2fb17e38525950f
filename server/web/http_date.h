#pragma once
// Dates in HTTP headers (IMF-fixdate, always GMT and English whatever the process locale).
#include <ctime>
#include <string>

namespace web {

std::string httpDate(std::time_t time);

}  // namespace web
