#include "web/row_version.h"

namespace web {

int64_t rowVersion(const Call& call) {
    const auto version = call.integer(kRowVersionField);
    if (!version) throw InvalidField(kRowVersionField);
    return *version;
}

void refuseChangedElsewhere(Call& call) {
    call.reply.refuse(BoxKind::Warning, kChangedElsewhere);
}

}  // namespace web
