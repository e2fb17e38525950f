#pragma once
#include <string_view>

namespace session {

// Checks a typed password against the stored value: an argon2id hash where the value is one,
// otherwise legacy plain text, compared in constant time.
bool passwordMatches(std::string_view stored, std::string_view typed);

}  // namespace session
