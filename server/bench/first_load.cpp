#include "bench/first_load.h"

#include <httplib.h>

#include <deque>
#include <regex>
#include <set>
#include <stdexcept>
#include <vector>

namespace bench {
namespace {

// A reference of the page or a script to another file of the site, made absolute: "./x.js" in
// "/assets/a.js" is "/assets/x.js". Nothing outside the site is counted.
std::string resolved(const std::string& from, const std::string& reference) {
    if (reference.find("://") != std::string::npos || reference.starts_with("//")) return {};
    std::string path =
        reference.starts_with('/') ? reference : from.substr(0, from.rfind('/') + 1) + reference;
    std::vector<std::string> parts;
    size_t start = 1;
    while (start <= path.size()) {
        size_t end = std::min(path.find('/', start), path.size());
        std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (part != "." && !part.empty()) {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (const auto& part : parts) out += "/" + part;
    return out.empty() ? "/" : out;
}

// What loads with a file before the page can run: the page's scripts, stylesheets and module
// preloads; a script's static imports ("import x from" and bare "import"), not its import()s,
// which wait until a screen needs them.
std::vector<std::string> referencesOf(const std::string& path, const std::string& text) {
    static const std::regex page(
        R"re(<script\b[^>]*\bsrc="([^"]+)"|<link\b[^>]*\brel="(?:stylesheet|modulepreload)"[^>]*\bhref="([^"]+)")re");
    static const std::regex script(R"re((?:\bfrom|\bimport)\s*["'](\.{1,2}/[^"']+)["'])re");
    const bool isPage = path == "/" || path.ends_with(".html");
    if (!isPage && !path.ends_with(".js")) return {};
    std::vector<std::string> found;
    const std::regex& pattern = isPage ? page : script;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
        const std::string reference = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
        std::string target = resolved(path, reference);
        if (!target.empty()) found.push_back(target);
    }
    return found;
}

httplib::Result fetched(httplib::Client& client, const std::string& path,
                        const httplib::Headers& headers) {
    auto result = client.Get(path, headers);
    if (!result || result->status != 200)
        throw std::runtime_error("first load: " + path + " was not answered");
    return result;
}

}  // namespace

FirstLoad measureFirstLoad(const std::string& host, int port) {
    httplib::Client client(host, port);
    // The bytes as they come over the wire, not as the client library would unpack them.
    client.set_decompress(false);
    const httplib::Headers asBrowser{{"Accept-Encoding", "gzip, deflate, br"}};
    const httplib::Headers overPlainHttp{{"Accept-Encoding", "gzip, deflate"}};
    const httplib::Headers plain{{"Accept-Encoding", "identity"}};

    FirstLoad load;
    std::set<std::string> seen{"/"};
    std::deque<std::string> waiting{"/"};
    while (!waiting.empty()) {
        const std::string path = waiting.front();
        waiting.pop_front();
        load.sentBytes += fetched(client, path, asBrowser)->body.size();
        load.plainHttpBytes += fetched(client, path, overPlainHttp)->body.size();
        const std::string text = fetched(client, path, plain)->body;
        load.plainBytes += text.size();
        ++load.files;
        for (auto& next : referencesOf(path, text))
            if (seen.insert(next).second) waiting.push_back(next);
    }
    return load;
}

}  // namespace bench
