#include "workspace/grid_export.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "db/columns.h"

namespace workspace {
namespace {

using Kind = ExportColumn::Kind;

constexpr const char* kHeading = "Exported Grid";
constexpr lxw_row_t kHeadingRow = 0;
constexpr lxw_row_t kTitleRow = 1;
constexpr lxw_row_t kFirstDataRow = 2;
constexpr double kNarrowest = 8;
constexpr double kWidest = 60;

void check(lxw_error error, const char* step) {
    if (error != LXW_NO_ERROR)
        throw std::runtime_error(std::string("Export: ") + step + ": " + lxw_strerror(error));
}

// A name no other export, in this process or another, uses at the same time.
std::filesystem::path freshFile(const std::filesystem::path& folder) {
    static std::atomic<uint64_t> counter{0};
    static const uint64_t salt = std::random_device{}() * 0x100000000ull + std::random_device{}();
    std::ostringstream name;
    name << "export-" << std::hex << salt << '-' << counter++ << ".xlsx";
    return folder / name.str();
}

// The workbook's file goes with it, whether the export succeeds or throws.
class FileRemover {
  public:
    explicit FileRemover(std::filesystem::path file) : file_(std::move(file)) {}
    ~FileRemover() {
        std::error_code ignored;
        std::filesystem::remove(file_, ignored);
    }
    FileRemover(const FileRemover&) = delete;
    FileRemover& operator=(const FileRemover&) = delete;

  private:
    std::filesystem::path file_;
};

// libxlsxwriter frees a workbook only by closing it, which writes the file.
class Workbook {
  public:
    Workbook(const std::filesystem::path& file, const std::filesystem::path& tempFolder) {
        std::string folder = tempFolder.string();
        lxw_workbook_options options{};
        options.tmpdir = folder.data();  // copied by the library
        book_ = workbook_new_opt(file.c_str(), &options);
        if (!book_) throw std::runtime_error("Export: cannot create " + file.string());
    }
    ~Workbook() {
        if (book_) workbook_close(book_);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* get() const { return book_; }
    void close() {
        lxw_error error = workbook_close(book_);
        book_ = nullptr;
        check(error, "writing the workbook");
    }

  private:
    lxw_workbook* book_ = nullptr;
};

[[noreturn]] void binaryInExport() {
    throw std::logic_error("Binary fields are never exported");
}

// A value as its cell's text shows it: amounts as their shortest decimal ("1234.5").
std::string textOf(const db::Value& value) {
    struct Text {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        std::string operator()(db::Money m) const { return m.toString(); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(const db::DateTime& d) const { return d.toIso(); }
        std::string operator()(const db::Bytes&) const { binaryInExport(); }
    };
    return std::visit(Text{}, value);
}

// The number a value stands for, as exact as a double holds it: an amount or a decimal text is
// read from its decimal digits.
std::optional<double> numberOf(const db::Value& value, std::string_view text) {
    if (const auto* whole = std::get_if<int64_t>(&value)) return static_cast<double>(*whole);
    if (!std::holds_alternative<db::Money>(value) && !std::holds_alternative<std::string>(value))
        return std::nullopt;
    double number = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, number);
    if (error != std::errc() || stop != end || text.empty()) return std::nullopt;
    return number;
}

// Characters as a column shows them: Thai vowel and tone marks above or below their consonant
// take no room of their own.
double displayWidth(std::string_view text) {
    double width = 0;
    for (size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        bool mark = false;
        if (length == 3 && i + 2 < text.size() && lead == 0xE0 &&
            static_cast<unsigned char>(text[i + 1]) == 0xB8) {
            auto last = static_cast<unsigned char>(text[i + 2]);  // U+0E00..U+0E3F
            mark = last == 0xB1 || (last >= 0xB4 && last <= 0xBA);
        } else if (length == 3 && i + 2 < text.size() && lead == 0xE0 &&
                   static_cast<unsigned char>(text[i + 1]) == 0xB9) {
            auto last = static_cast<unsigned char>(text[i + 2]);  // U+0E40..U+0E7F
            mark = last >= 0x87 && last <= 0x8E;
        }
        if (!mark) width += 1;
        i += length;
    }
    return width;
}

class SheetWriter {
  public:
    SheetWriter(lxw_workbook* book, const std::vector<ExportColumn>& columns)
        : columns_(columns), widths_(columns.size(), kNarrowest) {
        sheet_ = workbook_add_worksheet(book, nullptr);
        if (!sheet_) throw std::runtime_error("Export: cannot add a worksheet");
        headingFormat_ = workbook_add_format(book);
        format_set_bold(headingFormat_);
        format_set_font_size(headingFormat_, 14);
        titleFormat_ = workbook_add_format(book);
        format_set_bold(titleFormat_);
        amountFormat_ = workbook_add_format(book);
        format_set_num_format(amountFormat_, "#,##0.00");
    }

    void heading() {
        check(worksheet_write_string(sheet_, kHeadingRow, 0, kHeading, headingFormat_), "heading");
        for (lxw_col_t c = 0; c < columns_.size(); ++c) {
            const std::string& title = columns_[c].title;
            check(worksheet_write_string(sheet_, kTitleRow, c, title.c_str(), titleFormat_),
                  "title");
            widen(c, displayWidth(title));
        }
        worksheet_freeze_panes(sheet_, kFirstDataRow, 0);
    }

    void row(lxw_row_t at, const ExportRow& row) {
        for (lxw_col_t c = 0; c < columns_.size() && c < row.cells.size(); ++c) {
            if (std::holds_alternative<std::monostate>(row.cells[c])) continue;
            cell(at, c, columns_[c].kind, row.cells[c]);
        }
    }

    void setWidths() {
        for (lxw_col_t c = 0; c < columns_.size(); ++c)
            check(worksheet_set_column(sheet_, c, c, std::min(widths_[c] + 2, kWidest), nullptr),
                  "column width");
    }

  private:
    void cell(lxw_row_t at, lxw_col_t c, Kind kind, const db::Value& value) {
        if (kind == Kind::Flag) {
            const auto* flag = std::get_if<bool>(&value);
            const auto* whole = std::get_if<int64_t>(&value);
            if (flag || whole) {
                check(worksheet_write_boolean(sheet_, at, c, flag ? *flag : *whole != 0, nullptr),
                      "flag");
                widen(c, 5);
                return;
            }
        }
        const std::string text = textOf(value);
        if (kind == Kind::Number || kind == Kind::Amount) {
            if (auto number = numberOf(value, text)) {
                bool amount = kind == Kind::Amount;
                check(worksheet_write_number(sheet_, at, c, *number,
                                             amount ? amountFormat_ : nullptr),
                      "number");
                // Digits, grouping commas and the decimals the format adds.
                double digits = displayWidth(text);
                widen(c, amount ? digits + digits / 3 + 3 : digits);
                return;
            }
        }
        check(worksheet_write_string(sheet_, at, c, text.c_str(), nullptr), "text");
        widen(c, displayWidth(text));
    }

    void widen(lxw_col_t c, double width) { widths_[c] = std::max(widths_[c], width); }

    const std::vector<ExportColumn>& columns_;
    std::vector<double> widths_;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* headingFormat_ = nullptr;
    lxw_format* titleFormat_ = nullptr;
    lxw_format* amountFormat_ = nullptr;
};

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("Export: cannot read " + file.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return std::move(bytes).str();
}

// An id as the browser's order or a row gives it: a whole number, or its digits as text.
std::optional<int64_t> idOf(const db::Value& value) {
    if (const auto* whole = std::get_if<int64_t>(&value)) return *whole;
    const auto* digits = std::get_if<std::string>(&value);
    if (!digits) return std::nullopt;
    int64_t id = 0;
    const char* end = digits->data() + digits->size();
    auto [stop, error] = std::from_chars(digits->data(), end, id);
    if (error != std::errc() || stop != end) return std::nullopt;
    return id;
}

// The rows by the keys the browser's order may give: codes, or ids.
class RowsByKey {
  public:
    RowsByKey(const std::vector<ExportRow>& rows, ExportKey kind) : kind_(kind) {
        for (const ExportRow& row : rows) {
            if (kind_ == ExportKey::Id) {
                if (const auto id = idOf(row.key)) byId_.emplace(*id, &row);
            } else if (std::holds_alternative<std::monostate>(row.key)) {
                withoutKey_.push_back(&row);
            } else {
                byCode_.emplace(textOf(row.key), &row);
            }
        }
    }

    // The row an entry of the order names, once: null when none is left. Throws
    // web::InvalidField for an entry that is no key of the kind.
    const ExportRow* take(const nlohmann::json& entry) {
        if (kind_ == ExportKey::Id) {
            const auto id = entry.is_number_integer() ? std::optional(entry.get<int64_t>())
                            : entry.is_string()       ? idOf(entry.get<std::string>())
                                                      : std::nullopt;
            if (!id) throw web::InvalidField("order");
            return taken(byId_, *id);
        }
        if (entry.is_null())
            return nextWithoutKey_ < withoutKey_.size() ? withoutKey_[nextWithoutKey_++] : nullptr;
        if (!entry.is_string()) throw web::InvalidField("order");
        return taken(byCode_, entry.get<std::string>());
    }

  private:
    template <class Map, class Key>
    static const ExportRow* taken(Map& map, const Key& key) {
        auto found = map.find(key);
        return found == map.end() ? nullptr : std::exchange(found->second, nullptr);
    }

    const ExportKey kind_;
    std::unordered_map<std::string, const ExportRow*> byCode_;
    std::unordered_map<int64_t, const ExportRow*> byId_;
    std::vector<const ExportRow*> withoutKey_;
    size_t nextWithoutKey_ = 0;
};

}  // namespace

std::vector<const ExportRow*> rowsInOrder(const std::vector<ExportRow>& rows,
                                          const nlohmann::json& order, ExportKey key) {
    if (order.is_null()) return {};
    if (!order.is_array()) throw web::InvalidField("order");
    RowsByKey byKey(rows, key);
    std::vector<const ExportRow*> chosen;
    chosen.reserve(order.size());
    for (const nlohmann::json& entry : order)
        if (const ExportRow* row = byKey.take(entry)) chosen.push_back(row);
    return chosen;
}

std::string exportWorkbook(const std::vector<ExportColumn>& columns,
                           const std::vector<const ExportRow*>& rows,
                           const std::filesystem::path& tempFolder) {
    std::filesystem::create_directories(tempFolder);
    // This libxlsxwriter writes to a file only (no memory buffer before 1.1.5).
    std::filesystem::path file = freshFile(tempFolder);
    FileRemover remover(file);
    Workbook book(file, tempFolder);

    lxw_doc_properties properties{};
    properties.title = const_cast<char*>(kHeading);
    check(workbook_set_properties(book.get(), &properties), "document properties");

    SheetWriter sheet(book.get(), columns);
    sheet.heading();
    lxw_row_t at = kFirstDataRow;
    for (const ExportRow* row : rows) sheet.row(at++, *row);
    sheet.setWidths();
    book.close();
    return readAll(file);
}

web::Download exportDownload(std::string bytes) {
    web::Download download;
    download.fileName = "Export.xlsx";
    download.contentType =
        "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet; charset=UTF-8";
    download.caching = web::Download::Caching::NoStore;
    download.bytes = std::move(bytes);
    return download;
}

void answerExport(web::Call& call, const std::vector<ExportColumn>& columns,
                  const std::vector<ExportRow>& rows, ExportKey key) {
    const nlohmann::json& order = call.body.contains("order") ? call.body["order"] : nullptr;
    call.download = exportDownload(
        exportWorkbook(columns, rowsInOrder(rows, order, key), call.session.cacheFolder()));
}

ExportRows::ExportRows(const std::vector<ExportColumn>& columns, std::string keyField)
    : columns_(columns), keyField_(std::move(keyField)) {}

void ExportRows::findPositions(const std::vector<std::string>& fields) {
    if (!positions_.empty()) return;
    const db::Columns named(fields);
    for (const ExportColumn& column : columns_)
        positions_.push_back(named.find(column.field).value_or(kNone));
    positions_.push_back(named.find(keyField_).value_or(kNone));
}

void ExportRows::add(const db::Row& row) {
    add(row.columnNames(), row.values());
}

void ExportRows::add(const std::vector<std::string>& fields, const std::vector<db::Value>& values) {
    findPositions(fields);
    auto valueAt = [&](size_t position) {
        return position < values.size() ? values[position] : db::Value{};
    };
    ExportRow& row = rows_.emplace_back();
    row.cells.reserve(columns_.size());
    for (size_t c = 0; c < columns_.size(); ++c) row.cells.push_back(valueAt(positions_[c]));
    row.key = valueAt(positions_.back());
}

}  // namespace workspace
