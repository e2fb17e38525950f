#pragma once
// The server log's line for a bulk change that went through.
#include "web/call.h"

namespace bulk {

// `what` + the user's code + " IP:" + the address the call came from.
void logDone(const web::Call& call, const char* what);

}  // namespace bulk
