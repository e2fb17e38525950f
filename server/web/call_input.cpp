#include "web/call_input.h"

#include "web/multipart.h"
#include "web/request_target.h"

namespace web {
namespace {

// A name given more than once holds the list of its values.
void addTextField(nlohmann::json& fields, const std::string& name, std::string value) {
    auto it = fields.find(name);
    if (it == fields.end()) {
        fields[name] = std::move(value);
    } else {
        if (!it->is_array()) *it = nlohmann::json::array({*it});
        it->push_back(std::move(value));
    }
}

std::optional<std::string> readQuery(const Request& request, CallInput& input) {
    auto pairs = parseQuery(request.query);
    if (!pairs) return "Invalid query";
    for (auto& [name, value] : *pairs) addTextField(input.fields, name, std::move(value));
    input.textual = true;
    return std::nullopt;
}

struct TooDeep {};

// The body as JSON: discarded when malformed, nullopt when nested deeper than `maxDepth`. The
// depth is the parser's own, seen as each array or object opens: no second reading of the text
// that could disagree with the parser about where strings end, and the parse stops at the first
// level too deep, so the deep document is never built.
std::optional<nlohmann::json> parsedWithin(const std::string& body, size_t maxDepth) {
    using Event = nlohmann::json::parse_event_t;
    auto guard = [maxDepth](int depth, Event event, const nlohmann::json&) {
        const bool opens = event == Event::object_start || event == Event::array_start;
        if (opens && static_cast<size_t>(depth) >= maxDepth) throw TooDeep{};
        return true;
    };
    try {
        return nlohmann::json::parse(body, guard, false);
    } catch (const TooDeep&) {
        return std::nullopt;
    }
}

std::optional<std::string> readJson(const Request& request, CallInput& input) {
    const std::string& body = request.message.body();
    if (body.empty()) return std::nullopt;  // no body: no fields
    auto parsed = parsedWithin(body, request.route->maxJsonDepth);
    // Too deep, discarded or not an object.
    if (!parsed || !parsed->is_object()) return "Invalid request body";
    input.fields = std::move(*parsed);
    return std::nullopt;
}

std::optional<std::string> readForm(const Request& request, CallInput& input) {
    auto boundary = formBoundary(request.header(http::field::content_type));
    if (!boundary) return "Invalid upload";
    std::vector<FormPart> parts;
    try {
        parts = parseForm(request.message.body(), *boundary);
    } catch (const MalformedForm&) {
        return "Invalid upload";
    }
    for (auto& part : parts) {
        if (!part.fileName) {
            addTextField(input.fields, part.name, std::string(part.data));
        } else if (input.file) {
            return "Only one file can be uploaded at a time";
        } else {
            input.file =
                UploadedFile{std::move(*part.fileName), std::move(part.contentType), part.data};
        }
    }
    if (!input.file) return "No file in the upload";
    input.textual = true;
    return std::nullopt;
}

}  // namespace

std::optional<StringAnswer> readCallInput(const Request& request, CallInput& input) {
    const Route& route = *request.route;
    std::optional<std::string> problem;
    if (route.kind == RouteKind::Upload)
        problem = readForm(request, input);
    else if (request.message.method() == http::verb::get)
        problem = readQuery(request, input);
    else
        problem = readJson(request, input);
    if (problem) return errorBoxAnswer(http::status::bad_request, *problem);
    // The path's own segment below the route's (empty without one), whatever the query says.
    if (route.path.ends_with('/')) input.fields["name"] = request.path.substr(route.path.size());
    // The body's limit has room for the form around the file; the file itself has its own.
    if (input.file && input.file->bytes.size() > route.maxFileBytes)
        return errorBoxAnswer(http::status::payload_too_large, kFileTooLarge);
    return std::nullopt;
}

}  // namespace web
