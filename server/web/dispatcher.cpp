#include "web/dispatcher.h"

#include <cctype>

#include "web/compressed_json.h"
#include "web/request_target.h"

namespace web {
namespace {

bool isApiPath(const std::string& path) {
    return path == "/api" || path.starts_with("/api/");
}

// A host name, an IPv4 address or a bracketed IPv6 one, with a port or not: nothing else goes
// into the Location header.
bool isHostText(std::string_view host) {
    if (host.empty() || host.size() > 255) return false;
    for (unsigned char c : host)
        if (!std::isalnum(c) && c != '.' && c != '-' && c != ':' && c != '[' && c != ']')
            return false;
    return true;
}

// To the same host, port and target over HTTPS: the port answers both, so bookmarks of the
// plain address keep working. 301 keeps a GET a GET; 308 keeps any other method and its body.
StringAnswer redirectToHttps(const Request& request) {
    const std::string host = request.header(http::field::host);
    if (!isHostText(host)) return textAnswer(http::status::bad_request, "Bad request");
    const http::verb method = request.message.method();
    const bool get = method == http::verb::get || method == http::verb::head;
    StringAnswer answer = textAnswer(
        get ? http::status::moved_permanently : http::status::permanent_redirect, "Use HTTPS");
    answer.set(http::field::location, "https://" + host + std::string(request.message.target()));
    return answer;
}

}  // namespace

Dispatcher::Admission Dispatcher::admit(Request& request) const {
    ClientAddress client = clientAddressOf(request.peer, request.message, proxies_);
    request.peer = std::move(client.address);
    request.forwarded = client.forwarded;
    request.secure = request.secure || client.httpsAtProxy;
    auto target = parseTarget(request.message.target());
    if (!target)
        return {request.message.target().starts_with("/api/")
                    ? errorBoxAnswer(http::status::bad_request, "Bad request")
                    : textAnswer(http::status::bad_request, "Bad request")};
    request.path = std::move(target->path);
    request.query = std::move(target->query);
    if (httpsOnly && !request.secure) return {redirectToHttps(request)};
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
