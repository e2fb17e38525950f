#include "web/content_coding.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "db/text.h"

namespace web {
namespace {

// A qvalue as RFC 9110 writes it ("0", "0.5", "1", "1.000"), in thousandths; nullopt when it is
// not one, which refuses the coding rather than guessing.
std::optional<int> thousandths(std::string_view text) {
    if (text.empty() || (text[0] != '0' && text[0] != '1')) return std::nullopt;
    int value = (text[0] - '0') * 1000;
    if (text.size() == 1) return value;
    if (text[1] != '.' || text.size() > 5) return std::nullopt;
    int scale = 100;
    for (char digit : text.substr(2)) {
        if (digit < '0' || digit > '9') return std::nullopt;
        value += (digit - '0') * scale;
        scale /= 10;
    }
    return value <= 1000 ? std::optional(value) : std::nullopt;
}

struct Listed {
    std::string_view coding;
    int q = 1000;
};

// One element of the list: "gzip", "br;q=0.8", " * ; q=0".
Listed parsed(std::string_view element) {
    size_t semicolon = element.find(';');
    Listed listed{db::trimmed(element.substr(0, semicolon))};
    while (semicolon != std::string_view::npos) {
        size_t next = element.find(';', semicolon + 1);
        std::string_view parameter =
            db::trimmed(element.substr(semicolon + 1, next - semicolon - 1));
        if (parameter.size() >= 2 && (parameter[0] == 'q' || parameter[0] == 'Q') &&
            parameter[1] == '=')
            listed.q = thousandths(db::trimmed(parameter.substr(2))).value_or(0);
        semicolon = next;
    }
    return listed;
}

bool named(std::string_view listed, std::string_view name) {
    return listed.size() == name.size() && std::equal(listed.begin(), listed.end(), name.begin(),
                                                      [](unsigned char a, unsigned char b) {
                                                          return std::tolower(a) == std::tolower(b);
                                                      });
}

}  // namespace

std::vector<Coding> acceptedCodings(std::string_view acceptEncoding) {
    std::optional<int> brotli, gzip, others;
    size_t start = 0;
    while (start <= acceptEncoding.size()) {
        size_t end = std::min(acceptEncoding.find(',', start), acceptEncoding.size());
        Listed listed = parsed(acceptEncoding.substr(start, end - start));
        if (named(listed.coding, "br")) brotli = listed.q;
        if (named(listed.coding, "gzip") || named(listed.coding, "x-gzip")) gzip = listed.q;
        if (listed.coding == "*") others = listed.q;
        start = end + 1;
    }
    const int brotliQ = brotli.value_or(others.value_or(0));
    const int gzipQ = gzip.value_or(others.value_or(0));
    std::vector<Coding> accepted;
    if (brotliQ > 0) accepted.push_back(Coding::Brotli);
    if (gzipQ > 0)
        accepted.insert(gzipQ > brotliQ ? accepted.begin() : accepted.end(), Coding::Gzip);
    return accepted;
}

const char* codingName(Coding coding) {
    return coding == Coding::Brotli ? "br" : "gzip";
}

const char* codingSuffix(Coding coding) {
    return coding == Coding::Brotli ? ".br" : ".gz";
}

}  // namespace web
