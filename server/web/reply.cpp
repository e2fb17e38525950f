#include "web/reply.h"

#include <stdexcept>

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

namespace {

// A box that only tells (its one button OK): one that follows it would replace it on screen
// before it was read. An error box stands alone: it says what stopped the call, and what was
// said before it may no longer hold.
bool tellsOnly(const MessageBox& box) {
    return box.kind != BoxKind::Confirmation && box.kind != BoxKind::Error &&
           box.buttons == std::vector<std::string>{"OK"};
}

int gravity(BoxKind kind) {
    switch (kind) {
        case BoxKind::Warning:
            return 2;
        case BoxKind::Information:
            return 1;
        default:
            return 0;
    }
}

}  // namespace

void Reply::box(BoxKind kind, std::string text, std::vector<std::string> buttons) {
    MessageBox next{kind, std::move(text), std::move(buttons)};
    // One answer tells in one box: what it says after a box that only tells goes into that box,
    // on lines of its own, and the box takes the graver kind.
    if (!boxes.empty() && tellsOnly(boxes.back()) && tellsOnly(next)) {
        MessageBox& last = boxes.back();
        last.text += "\r\n" + next.text;
        if (gravity(next.kind) > gravity(last.kind)) last.kind = next.kind;
        return;
    }
    boxes.push_back(std::move(next));
}

void Reply::refuse(BoxKind kind, std::string text) {
    box(kind, std::move(text));
    throw Refused{};
}

void Reply::rawField(std::string name, std::string json) {
    for (auto& [given, text] : rawFields_) {
        if (given == name) {
            text = std::move(json);
            return;
        }
    }
    rawFields_.emplace_back(std::move(name), std::move(json));
}

std::string Reply::takeText() {
    nlohmann::json out = std::move(data);
    data = nlohmann::json::object();
    if (out.is_null()) out = nlohmann::json::object();
    if (!boxes.empty()) {
        auto& messages = out["messages"] = nlohmann::json::array();
        for (const auto& b : boxes)
            messages.push_back(
                {{"kind", kindName(b.kind)}, {"text", b.text}, {"buttons", b.buttons}});
    }
    if (failed) out["failed"] = true;
    for (const auto& field : rawFields_) out.erase(field.first);
    // A body that is not valid UTF-8 (a database column in another encoding) still goes out.
    std::string text = out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (rawFields_.empty()) return text;
    if (!out.is_object()) throw std::logic_error("Raw fields need an answer that is an object");

    // Spliced in before the object's closing brace. The last field's text, a long list as a
    // rule, becomes the answer itself: the rest goes in front of it within its own buffer, where
    // a new one would cost as much again in copying and fresh memory.
    text.pop_back();
    for (size_t i = 0; i < rawFields_.size(); ++i) {
        auto& [name, json] = rawFields_[i];
        if (i > 0 || !out.empty()) text += ',';
        text += nlohmann::json(name).dump();
        text += ':';
        if (i + 1 < rawFields_.size()) text += json;
    }
    std::string answer = std::move(rawFields_.back().second);
    rawFields_.clear();
    answer.insert(0, text);
    answer += '}';
    return answer;
}

}  // namespace web
