#pragma once
// What the server sends back for one request: text or JSON held in memory, or part of a file.
// The connection adds what every answer carries (version, keep-alive, date, safety headers).
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "web/beast.h"
#include "web/file_range_body.h"

namespace web {

using StringAnswer = http::response<http::string_body>;
using FileAnswer = http::response<FileRangeBody>;
using Answer = std::variant<StringAnswer, FileAnswer>;

StringAnswer jsonAnswer(http::status status, const nlohmann::json& body);
// The same with the body's JSON text written already (Reply::takeText).
StringAnswer jsonTextAnswer(http::status status, std::string body);
// An API refusal: the status with one error box and "failed", as every API answer is shaped.
StringAnswer errorBoxAnswer(http::status status, const std::string& text);
StringAnswer textAnswer(http::status status, const std::string& text);

http::status statusOf(const Answer& answer);

}  // namespace web
