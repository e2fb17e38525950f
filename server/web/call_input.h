#pragma once
// Reading a call's fields for its handler: the JSON body of a POST, the query of a GET, the
// parts of an upload.
#include <optional>
#include <string>

#include "web/call.h"
#include "web/request.h"
#include "web/routes.h"

namespace web {

// Fills `input`; on malformed input returns the text of the 400 answer instead.
std::optional<std::string> readCallInput(const Request& request, RouteKind kind, CallInput& input);

}  // namespace web
