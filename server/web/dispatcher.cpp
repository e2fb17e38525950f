#include "web/dispatcher.h"

#include "web/compressed_json.h"
#include "web/request_target.h"

namespace web {
namespace {

bool isApiPath(const std::string& path) {
    return path == "/api" || path.starts_with("/api/");
}

}  // namespace

Dispatcher::Admission Dispatcher::admit(Request& request) const {
    auto target = parseTarget(request.message.target());
    if (!target)
        return {request.message.target().starts_with("/api/")
                    ? errorBoxAnswer(http::status::bad_request, "Bad request")
                    : textAnswer(http::status::bad_request, "Bad request")};
    request.path = std::move(target->path);
    request.query = std::move(target->query);
    const http::verb method = request.message.method();

    if (!isApiPath(request.path)) {
        if (method != http::verb::get && method != http::verb::head) {
            StringAnswer refusal =
                textAnswer(http::status::method_not_allowed, "Method not allowed");
            refusal.set(http::field::allow, "GET, HEAD");
            return {std::move(refusal)};
        }
        return {std::nullopt, limits_.maxJsonBytes};
    }
    auto found = routes.find(request.path, method);
    if (!found) return {errorBoxAnswer(http::status::not_found, "Not found: " + request.path)};
    if (!found->route) {
        StringAnswer refusal =
            errorBoxAnswer(http::status::method_not_allowed, "Method not allowed");
        refusal.set(http::field::allow, found->allowed);
        return {std::move(refusal)};
    }
    request.route = found->route;
    return {std::nullopt, found->route->maxBodyBytes};
}

StringAnswer Dispatcher::tooLarge(const Request& request) const {
    if (!request.route) return textAnswer(http::status::payload_too_large, "Request too large");
    return errorBoxAnswer(http::status::payload_too_large,
                          request.route->kind == RouteKind::Upload
                              ? kFileTooLarge
                              : "Request is bigger than maximum allowed size");
}

void Dispatcher::dispatch(Request request, Respond respond) {
    if (!request.route) return respond(files_.answer(request));
    // Every API answer passes here, on the worker that made it: compressed there, not on an I/O
    // thread.
    std::string accepted = request.header(http::field::accept_encoding);
    calls_.handle(std::move(request),
                  [accepted = std::move(accepted), respond = std::move(respond)](Answer answer) {
                      compressJson(answer, accepted);
                      respond(std::move(answer));
                  });
}

}  // namespace web
