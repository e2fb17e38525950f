/*
 * Writes one server log line, adding no space after `what`.
 */
#include "bulk/done_log.h"

namespace bulk {

void logDone(const web::Call& call, const char* what) {
    call.server.log().write(what + call.session.fields.UserCode + " IP:" + call.peer);
}

}  // namespace bulk
