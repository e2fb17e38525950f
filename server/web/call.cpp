#include "web/call.h"

#include <charconv>
#include <limits>

#include "app/dates.h"
#include "db/text.h"

namespace web {

const nlohmann::json* Call::field(std::string_view name) const {
    auto it = body.find(std::string(name));
    return it == body.end() || it->is_null() ? nullptr : &*it;
}

std::string Call::text(std::string_view name) const {
    const nlohmann::json* value = field(name);
    if (!value) return {};
    if (!value->is_string()) throw InvalidField(name);
    return value->get<std::string>();
}

// The text of a field for the typed readers: nullopt when missing or blank.
std::optional<std::string> Call::blankOrText(std::string_view name) const {
    std::string value = text(name);
    std::string_view content = db::trimmed(value);
    if (content.empty()) return std::nullopt;
    return std::string(content);
}

std::optional<int64_t> Call::integer(std::string_view name) const {
    const nlohmann::json* value = field(name);
    if (!value) return std::nullopt;
    if (value->is_number_integer() && !value->is_number_unsigned()) return value->get<int64_t>();
    if (value->is_number_unsigned()) {
        auto number = value->get<uint64_t>();
        if (number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            throw InvalidField(name);
        return static_cast<int64_t>(number);
    }
    auto digits = blankOrText(name);
    if (!digits) return std::nullopt;
    int64_t number = 0;
    const char* end = digits->data() + digits->size();
    auto [stop, error] = std::from_chars(digits->data(), end, number);
    if (error != std::errc() || stop != end) throw InvalidField(name);
    return number;
}

std::optional<db::Money> Call::amount(std::string_view name) const {
    const nlohmann::json* value = field(name);
    if (!value) return std::nullopt;
    if (value->is_number_integer()) {
        auto money = db::Money::fromWhole(*integer(name));
        if (!money) throw InvalidField(name);
        return money;
    }
    auto digits = blankOrText(name);
    if (!digits) return std::nullopt;
    try {
        return db::Money::parseAmount(*digits);
    } catch (const std::invalid_argument&) {
        throw InvalidField(name);
    }
}

std::optional<app::MonthKey> Call::monthKey(std::string_view name) const {
    // Made by the month pickers, never typed: read in full, blanks around it included.
    const std::string digits = text(name);
    if (db::trimmed(digits).empty()) return std::nullopt;
    try {
        return app::MonthKey::parse(digits);
    } catch (const std::invalid_argument&) {
        throw InvalidField(name);
    }
}

std::optional<db::DateTime> Call::date(std::string_view name) const {
    const std::string typed = text(name);
    if (typed.empty()) return std::nullopt;
    auto date = app::parseIsoDate(typed);
    if (!date) throw InvalidField(name);
    return date;
}

std::vector<std::string> Call::codes(std::string_view name) const {
    const nlohmann::json* value = field(name);
    if (!value) return {};
    if (value->is_string() && input_.textual) return {value->get<std::string>()};
    if (!value->is_array()) throw InvalidField(name);
    std::vector<std::string> codes;
    for (const auto& item : *value) {
        if (!item.is_string()) throw InvalidField(name);
        codes.push_back(item.get<std::string>());
    }
    return codes;
}

const UploadedFile& Call::file() const {
    if (!input_.file) throw std::logic_error("Not an upload");
    return *input_.file;
}

}  // namespace web
