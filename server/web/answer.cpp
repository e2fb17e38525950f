#include "web/answer.h"

#include "web/reply.h"

namespace web {

StringAnswer jsonAnswer(http::status status, const nlohmann::json& body) {
    // A body that is not valid UTF-8 (a database column in another encoding) still goes out.
    return jsonTextAnswer(status,
                          body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

StringAnswer jsonTextAnswer(http::status status, std::string body) {
    StringAnswer answer{status, 11};
    answer.set(http::field::content_type, "application/json; charset=utf-8");
    answer.set(http::field::cache_control, "no-store");
    answer.body() = std::move(body);
    answer.prepare_payload();
    return answer;
}

StringAnswer errorBoxAnswer(http::status status, const std::string& text) {
    Reply reply;
    reply.box(BoxKind::Error, text);
    reply.failed = true;
    return jsonTextAnswer(status, reply.takeText());
}

StringAnswer textAnswer(http::status status, const std::string& text) {
    StringAnswer answer{status, 11};
    answer.set(http::field::content_type, "text/plain; charset=utf-8");
    answer.set(http::field::cache_control, "no-store");
    answer.body() = text;
    answer.prepare_payload();
    return answer;
}

http::status statusOf(const Answer& answer) {
    return std::visit([](const auto& a) { return a.result(); }, answer);
}

}  // namespace web
