#pragma once
// Bytes as base64 text and back (libsodium's codec, the standard alphabet with padding): how a
// picture travels inside JSON text, e.g. in the rows a delete keeps.
#include <string>
#include <string_view>

#include "db/value.h"

namespace common {

std::string toBase64(const db::Bytes& bytes);
// Throws std::invalid_argument for text that is not base64.
db::Bytes fromBase64(std::string_view text);

}  // namespace common
