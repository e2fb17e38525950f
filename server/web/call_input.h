#pragma once
// Reading a call's fields for its handler: the JSON body of a POST, the query of a GET, the
// parts of an upload.
#include <optional>
#include <string>

#include "web/answer.h"
#include "web/call.h"
#include "web/request.h"
#include "web/routes.h"

namespace web {

// Fills `input`; on malformed input returns the refusal to answer instead (400, or 413 for an
// upload's file over its route's size).
std::optional<StringAnswer> readCallInput(const Request& request, CallInput& input);

}  // namespace web
