#include "web/row_json.h"

#include <stdexcept>

namespace web {

nlohmann::json valueToJson(const db::Value& value) {
    struct Convert {
        nlohmann::json operator()(std::monostate) const { return nullptr; }
        nlohmann::json operator()(bool b) const { return b; }
        nlohmann::json operator()(int64_t i) const { return i; }
        nlohmann::json operator()(db::Money m) const { return m.toString(); }
        nlohmann::json operator()(const std::string& s) const { return s; }
        nlohmann::json operator()(const db::DateTime& d) const { return d.toIso(); }
        nlohmann::json operator()(const db::Bytes&) const {
            throw std::logic_error("Binary fields are served on their own URL, not in lists");
        }
    };
    return std::visit(Convert{}, value);
}

nlohmann::json RowJson::operator()(const db::Row& row) {
    if (positions_.empty())
        for (const auto& field : fields_) positions_.push_back(row.columnIndex(field));
    nlohmann::json out = nlohmann::json::object();
    for (size_t i = 0; i < fields_.size(); ++i)
        out[fields_[i]] = valueToJson(row.value(positions_[i]));
    return out;
}

nlohmann::json RowJson::all(const db::ResultSet& result) {
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& row : result.rows) rows.push_back((*this)(row));
    return rows;
}

}  // namespace web
