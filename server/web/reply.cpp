#include "web/reply.h"

namespace web {

const char* kindName(BoxKind kind) {
    switch (kind) {
        case BoxKind::Information:
            return "information";
        case BoxKind::Warning:
            return "warning";
        case BoxKind::Confirmation:
            return "confirmation";
        case BoxKind::Plain:
            return "plain";
        case BoxKind::Error:
            return "error";
    }
    return "plain";
}

void Reply::box(BoxKind kind, std::string text, std::vector<std::string> buttons) {
    boxes.push_back({kind, std::move(text), std::move(buttons)});
}

void Reply::refuse(BoxKind kind, std::string text) {
    box(kind, std::move(text));
    throw Refused{};
}

nlohmann::json Reply::toJson() const {
    nlohmann::json out = data;
    if (!boxes.empty()) {
        auto& messages = out["messages"] = nlohmann::json::array();
        for (const auto& b : boxes)
            messages.push_back(
                {{"kind", kindName(b.kind)}, {"text", b.text}, {"buttons", b.buttons}});
    }
    if (failed) out["failed"] = true;
    return out;
}

}  // namespace web
