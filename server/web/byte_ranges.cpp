#include "web/byte_ranges.h"

#include <charconv>
#include <optional>

#include "db/text.h"

namespace web {
namespace {

std::optional<uint64_t> number(std::string_view text) {
    uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool startsWithBytesUnit(std::string_view header) {
    constexpr std::string_view unit = "bytes=";
    if (header.size() < unit.size()) return false;
    for (size_t i = 0; i < unit.size(); ++i) {
        char c =
            header[i] >= 'A' && header[i] <= 'Z' ? static_cast<char>(header[i] + 32) : header[i];
        if (c != unit[i]) return false;
    }
    return true;
}

}  // namespace

RangeChoice chooseRange(std::string_view header, uint64_t size) {
    const RangeChoice whole;
    header = db::trimmed(header);
    if (!startsWithBytesUnit(header)) return whole;
    std::string_view spec = db::trimmed(header.substr(6));
    if (spec.find(',') != std::string_view::npos) return whole;
    size_t dash = spec.find('-');
    if (dash == std::string_view::npos) return whole;
    std::string_view firstText = db::trimmed(spec.substr(0, dash));
    std::string_view lastText = db::trimmed(spec.substr(dash + 1));
    const RangeChoice unsatisfiable{RangeChoice::Kind::Unsatisfiable};

    if (firstText.empty()) {  // "-n": the last n bytes
        auto suffix = number(lastText);
        if (!suffix) return whole;
        if (*suffix == 0 || size == 0) return unsatisfiable;
        uint64_t length = *suffix < size ? *suffix : size;
        return {RangeChoice::Kind::Part, size - length, size - 1};
    }
    auto first = number(firstText);
    if (!first) return whole;
    std::optional<uint64_t> last;
    if (!lastText.empty()) {
        last = number(lastText);
        if (!last || *last < *first) return whole;
    }
    if (*first >= size) return unsatisfiable;
    return {RangeChoice::Kind::Part, *first, last && *last < size ? *last : size - 1};
}

}  // namespace web
