#pragma once
// A database's refusal of a write as the clerk reads it: the field as the screens name it first,
// what is wrong in Thai, then the engine's own words for whoever looks further.
#include <string>

#include "db/errors.h"

namespace web {

std::string refusalText(const db::RefusedValues& refused);

}  // namespace web
