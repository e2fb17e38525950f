// Reads a template (.fr3: the designer's XML) into the model. Only attributes are read; script
// text, file names of pictures and data connections are ignored, so a template stays data.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <set>

#include "db/text.h"
#include "documents/report/model.h"

namespace documents {
namespace {

using namespace report;

constexpr size_t kMaxTemplateBytes = 8 * 1024 * 1024;
constexpr int kMaxDepth = 32;
constexpr size_t kMaxNodes = 100000;
constexpr size_t kMaxPages = 100;
constexpr size_t kMaxObjects = 20000;
constexpr double kMaxPaperMm = 2000;
constexpr double kMaxCoordinate = 100000;  // pixels: about 26 metres
constexpr double kMaxBandHeight = 8000;    // pixels: about two metres

[[noreturn]] void fail(const std::string& what) {
    throw TemplateError("Not a usable report template: " + what);
}

// Every element counted and the nesting bounded before anything else walks the tree.
void checkShape(const pugi::xml_node& root) {
    size_t nodes = 0;
    std::vector<std::pair<pugi::xml_node, int>> stack{{root, 0}};
    while (!stack.empty()) {
        auto [node, depth] = stack.back();
        stack.pop_back();
        if (++nodes > kMaxNodes) fail("too many elements");
        if (depth > kMaxDepth) fail("nested too deeply");
        for (auto child : node.children()) stack.emplace_back(child, depth + 1);
    }
}

pugi::xml_document parseXml(std::string_view xml) {
    if (xml.size() > kMaxTemplateBytes) fail("larger than 8 MB");
    pugi::xml_document document;
    const auto result =
        document.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_auto);
    if (!result) fail(std::string("not XML (") + result.description() + ")");
    checkShape(document);
    return document;
}

double number(const pugi::xml_node& node, const char* name, double fallback, double low,
              double high) {
    const auto attribute = node.attribute(name);
    if (!attribute) return fallback;
    std::string_view text = attribute.value();
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() ||
        !std::isfinite(value)) {
        fail(std::string("the number ") + name + " of " + node.name() + " is not a number");
    }
    if (value < low || value > high) {
        fail(std::string(name) + " of " + node.name() + " is out of range");
    }
    return value;
}

bool flag(const pugi::xml_node& node, const char* name, bool fallback) {
    const auto attribute = node.attribute(name);
    if (!attribute) return fallback;
    return db::equalsIgnoreCase(attribute.value(), "True") ||
           std::strcmp(attribute.value(), "1") == 0;
}

std::string text(const pugi::xml_node& node, const char* name) {
    return node.attribute(name).value();
}

// Delphi's TColor: 0x00BBGGRR; negative values name system colours, which print black.
Color color(const pugi::xml_node& node, const char* name, Color fallback) {
    const auto attribute = node.attribute(name);
    if (!attribute) return fallback;
    const long long value = attribute.as_llong(0);
    if (value == 0x1FFFFFFF || value == 0x20000000) return std::nullopt;  // clNone, clDefault
    if (value < 0 || value > 0xFFFFFF) return 0;
    const auto bgr = static_cast<uint32_t>(value);
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

Font readFont(const pugi::xml_node& node) {
    Font font;
    if (node.attribute("Font.Name")) font.name = text(node, "Font.Name");
    if (node.attribute("Font.Size")) {
        font.sizePt = number(node, "Font.Size", 10, 1, 1000);
    } else if (node.attribute("Font.Height")) {
        // The height in pixels at 96 dpi; negative: the character height without leading.
        font.sizePt = std::abs(number(node, "Font.Height", -13, -1300, 1300)) * 72.0 / 96.0;
        if (font.sizePt < 1) font.sizePt = 1;
    }
    const long style = node.attribute("Font.Style").as_int(0);
    font.bold = style & 1;
    font.italic = style & 2;
    font.underline = style & 4;
    font.color = color(node, "Font.Color", 0).value_or(0);
    return font;
}

Frame readFrame(const pugi::xml_node& node) {
    Frame frame;
    const std::string typ = text(node, "Frame.Typ");
    if (!typ.empty() && std::isdigit(static_cast<unsigned char>(typ[0]))) {
        frame.sides = node.attribute("Frame.Typ").as_uint() & 15;
    } else {
        // Older files spell the set out: "ftLeft, ftTop".
        if (typ.find("ftLeft") != std::string::npos) frame.sides |= 1;
        if (typ.find("ftRight") != std::string::npos) frame.sides |= 2;
        if (typ.find("ftTop") != std::string::npos) frame.sides |= 4;
        if (typ.find("ftBottom") != std::string::npos) frame.sides |= 8;
    }
    frame.width = number(node, "Frame.Width", 1, 0, 100);
    frame.color = color(node, "Frame.Color", 0).value_or(0);
    return frame;
}

std::string memoText(const pugi::xml_node& node) {
    for (const char* name : {"Text", "Memo.UTF8W", "Memo.UTF8", "Memo.Text", "Memo"}) {
        if (const auto attribute = node.attribute(name)) {
            std::string value = attribute.value();
            // The designer stores line breaks as CR LF.
            std::string result;
            for (size_t i = 0; i < value.size(); ++i) {
                if (value[i] == '\r') {
                    if (i + 1 < value.size() && value[i + 1] == '\n') ++i;
                    result += '\n';
                } else {
                    result += value[i];
                }
            }
            return result;
        }
    }
    return {};
}

Memo readMemo(const pugi::xml_node& node) {
    Memo memo;
    memo.text = parseText(memoText(node), flag(node, "AllowExpressions", true));
    memo.font = readFont(node);
    const std::string hAlign = text(node, "HAlign");
    if (hAlign == "haCenter") memo.hAlign = HAlign::Center;
    if (hAlign == "haRight") memo.hAlign = HAlign::Right;
    if (hAlign == "haBlock") memo.hAlign = HAlign::Block;
    const std::string vAlign = text(node, "VAlign");
    if (vAlign == "vaCenter") memo.vAlign = VAlign::Center;
    if (vAlign == "vaBottom") memo.vAlign = VAlign::Bottom;
    memo.wordWrap = flag(node, "WordWrap", true);
    memo.clipped = flag(node, "Clipped", true);
    memo.hideZeros = flag(node, "HideZeros", false);
    const std::string kind = text(node, "DisplayFormat.Kind");
    if (kind == "fkNumeric") memo.format.kind = DisplayFormat::Kind::Numeric;
    if (kind == "fkDateTime") memo.format.kind = DisplayFormat::Kind::DateTime;
    memo.format.formatStr = text(node, "DisplayFormat.FormatStr");
    memo.fill = color(node, "Color", std::nullopt);
    memo.frame = readFrame(node);
    memo.gapX = number(node, "GapX", 2, 0, 1000);
    memo.gapY = number(node, "GapY", 1, 0, 1000);
    return memo;
}

std::vector<unsigned char> decodeHex(std::string_view hex) {
    std::vector<unsigned char> bytes;
    bytes.reserve(hex.size() / 2);
    int high = -1;
    for (const char c : hex) {
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            continue;  // line breaks and blanks between the designer's lines
        }
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<unsigned char>(high * 16 + digit));
            high = -1;
        }
    }
    return bytes;
}

// The designer writes the picture's class name before its bytes ("\x09TPngImage..."), so the
// image starts at its own signature.
std::shared_ptr<const std::vector<unsigned char>> pictureData(const pugi::xml_node& node) {
    const std::vector<unsigned char> bytes = decodeHex(node.attribute("Picture.PropData").value());
    static const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static const unsigned char jpeg[] = {0xFF, 0xD8, 0xFF};
    for (const auto& signature : {std::basic_string_view<unsigned char>(png, sizeof png),
                                  std::basic_string_view<unsigned char>(jpeg, sizeof jpeg)}) {
        const auto at = std::search(bytes.begin(), bytes.end(), signature.begin(), signature.end());
        if (at != bytes.end() && at - bytes.begin() <= 64) {
            return std::make_shared<const std::vector<unsigned char>>(at, bytes.end());
        }
    }
    return nullptr;
}

// What a report holds besides its pages, none of it drawn: the data page with its connections,
// the lists of data sets, variables and styles.
const std::set<std::string> kNotDrawn = {"TfrxDataPage", "Datasets", "Variables",
                                         "Styles",       "Style",    "TfrxStyles"};

class Reader {
  public:
    Template::Model read(const pugi::xml_document& document) {
        const auto root = document.child("TfrxReport");
        if (!root) fail("no TfrxReport element");
        std::vector<std::string> subreportPages;  // by object, in reading order
        for (const auto node : root.children()) {
            if (node.type() != pugi::node_element) continue;
            const std::string name = node.name();
            if (name == "TfrxReportPage") {
                if (model_.pages.size() == kMaxPages) fail("too many pages");
                model_.pages.push_back(readPage(node));
            } else if (!kNotDrawn.contains(name)) {
                skip(name);
            }
        }
        if (model_.pages.empty()) fail("no report page");
        // Subreports point at pages by name; those pages print only inside them.
        for (auto& page : model_.pages) {
            for (auto& band : page.bands) {
                for (auto& object : band.objects) {
                    if (object.kind != Object::Kind::Subreport) continue;
                    const std::string& target = subreportNames_[-object.subreport.page - 2];
                    object.subreport.page = -1;
                    for (size_t i = 0; i < model_.pages.size(); ++i) {
                        if (!target.empty() && model_.pages[i].name == target &&
                            &model_.pages[i] != &page) {
                            object.subreport.page = static_cast<int>(i);
                            model_.pages[i].isSubreport = true;
                        }
                    }
                }
            }
        }
        return std::move(model_);
    }

  private:
    void skip(const std::string& name) {
        if (std::find(model_.skipped.begin(), model_.skipped.end(), name) == model_.skipped.end()) {
            model_.skipped.push_back(name);
        }
    }

    Page readPage(const pugi::xml_node& node) {
        Page page;
        page.name = text(node, "Name");
        page.paperWidth = number(node, "PaperWidth", 210, 10, kMaxPaperMm);
        page.paperHeight = number(node, "PaperHeight", 297, 10, kMaxPaperMm);
        const bool landscape = text(node, "Orientation") == "poLandscape";
        if (landscape == (page.paperWidth < page.paperHeight)) {
            std::swap(page.paperWidth, page.paperHeight);
        }
        page.leftMargin = number(node, "LeftMargin", 10, 0, kMaxPaperMm);
        page.rightMargin = number(node, "RightMargin", 10, 0, kMaxPaperMm);
        page.topMargin = number(node, "TopMargin", 10, 0, kMaxPaperMm);
        page.bottomMargin = number(node, "BottomMargin", 10, 0, kMaxPaperMm);
        if (page.leftMargin + page.rightMargin >= page.paperWidth - 5 ||
            page.topMargin + page.bottomMargin >= page.paperHeight - 5) {
            fail("margins leave no room on page " + page.name);
        }
        for (const auto child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            if (auto band = readBand(child)) page.bands.push_back(std::move(*band));
        }
        link(page);
        return page;
    }

    std::optional<Band> readBand(const pugi::xml_node& node) {
        static const std::map<std::string, std::pair<BandKind, int>> kinds = {
            {"TfrxReportTitle", {BandKind::ReportTitle, 0}},
            {"TfrxPageHeader", {BandKind::PageHeader, 0}},
            {"TfrxColumnHeader", {BandKind::ColumnHeader, 0}},
            {"TfrxHeader", {BandKind::Header, 0}},
            {"TfrxMasterData", {BandKind::Data, 1}},
            {"TfrxDetailData", {BandKind::Data, 2}},
            {"TfrxSubdetailData", {BandKind::Data, 3}},
            {"TfrxDataBand4", {BandKind::Data, 4}},
            {"TfrxDataBand5", {BandKind::Data, 5}},
            {"TfrxDataBand6", {BandKind::Data, 6}},
            {"TfrxFooter", {BandKind::Footer, 0}},
            {"TfrxPageFooter", {BandKind::PageFooter, 0}},
            {"TfrxReportSummary", {BandKind::ReportSummary, 0}},
        };
        const auto kind = kinds.find(node.name());
        if (kind == kinds.end()) {
            skip(node.name());
            return std::nullopt;
        }
        Band band;
        band.kind = kind->second.first;
        band.level = kind->second.second;
        band.name = text(node, "Name");
        band.top = number(node, "Top", 0, -kMaxCoordinate, kMaxCoordinate);
        band.height = number(node, "Height", 0, 0, kMaxBandHeight);
        band.dataSet = text(node, "DataSetName");
        if (band.dataSet.empty()) band.dataSet = text(node, "DataSet");
        band.rowCount = static_cast<int>(number(node, "RowCount", 0, 0, 10000));
        band.startNewPage = flag(node, "StartNewPage", false);
        band.reprintOnNewPage = flag(node, "ReprintOnNewPage", false);
        band.printOnFirstPage = flag(node, "PrintOnFirstPage", true);
        band.printOnLastPage = flag(node, "PrintOnLastPage", true);
        if (!flag(node, "Visible", true)) return std::nullopt;
        for (const auto child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            if (auto object = readObject(child)) {
                if (++objects_ > kMaxObjects) fail("too many objects");
                band.objects.push_back(std::move(*object));
            }
        }
        return band;
    }

    std::optional<Object> readObject(const pugi::xml_node& node) {
        const std::string kind = node.name();
        Object object;
        object.name = text(node, "Name");
        object.left = number(node, "Left", 0, -kMaxCoordinate, kMaxCoordinate);
        object.top = number(node, "Top", 0, -kMaxCoordinate, kMaxCoordinate);
        object.width = number(node, "Width", 0, -kMaxCoordinate, kMaxCoordinate);
        object.height = number(node, "Height", 0, -kMaxCoordinate, kMaxCoordinate);
        if (kind == "TfrxMemoView" || kind == "TfrxSysMemoView") {
            object.kind = Object::Kind::Memo;
            object.memo = readMemo(node);
        } else if (kind == "TfrxLineView") {
            object.kind = Object::Kind::Line;
            object.line.width = number(node, "Frame.Width", 1, 0, 100);
            object.line.color = color(node, "Frame.Color", 0).value_or(0);
        } else if (kind == "TfrxShapeView") {
            object.kind = Object::Kind::Shape;
            object.shape.ellipse = text(node, "Shape") == "skEllipse";
            object.shape.fill = color(node, "Color", std::nullopt);
            object.shape.frame = readFrame(node);
        } else if (kind == "TfrxPictureView") {
            object.kind = Object::Kind::Picture;
            // The same picture on several pages is kept (and later stored in the PDF) once.
            if (auto data = pictureData(node)) {
                object.picture.data = pictures_.emplace(*data, data).first->second;
            }
            object.picture.keepAspect = flag(node, "KeepAspectRatio", true);
            object.picture.center = flag(node, "Center", false);
        } else if (kind == "TfrxSubreport") {
            object.kind = Object::Kind::Subreport;
            subreportNames_.push_back(text(node, "Page"));
            object.subreport.page =
                -static_cast<int>(subreportNames_.size()) - 1;  // resolved later
        } else if (kind == "TfrxDBCrossView") {
            object.kind = Object::Kind::Cross;
            object.cross = readCross(node);
        } else {
            skip(kind);
            return std::nullopt;
        }
        if (!flag(node, "Visible", true)) return std::nullopt;
        if (object.kind != Object::Kind::Line) {
            object.width = std::max(object.width, 0.0);
            object.height = std::max(object.height, 0.0);
        }
        return object;
    }

    std::shared_ptr<CrossTab> readCross(const pugi::xml_node& node) {
        auto cross = std::make_shared<CrossTab>();
        cross->dataSet = text(node, "DataSetName");
        if (cross->dataSet.empty()) cross->dataSet = text(node, "DataSet");
        auto firstLine = [](std::string value) {
            const auto end = value.find_first_of("\r\n");
            return end == std::string::npos ? value : value.substr(0, end);
        };
        cross->rowField = firstLine(text(node, "RowFields.Text"));
        cross->cellField = firstLine(text(node, "CellFields.Text"));
        if (!firstLine(text(node, "ColumnFields.Text")).empty()) skip("TfrxDBCrossView columns");

        cross->corner.text = {{cross->rowField, std::nullopt}};
        cross->cellHeader.text = {{cross->cellField, std::nullopt}};
        cross->totalCaption.text = {{"Grand Total", std::nullopt}};
        // The designer keeps the cells' memos as an XML document inside the "Memos" attribute.
        const std::string memos = text(node, "Memos");
        if (!memos.empty()) {
            const auto inner = parseXml(memos);
            const auto root = inner.child("cross");
            auto memoAt = [&](const char* group, size_t index, Memo& memo, double* width,
                              double* height) {
                std::vector<pugi::xml_node> items;
                for (const auto item : root.child(group).children("TfrxMemoView")) {
                    items.push_back(item);
                }
                if (items.empty()) return;
                const auto item = items[std::min(index, items.size() - 1)];
                memo = readMemo(item);
                if (width) *width = number(item, "Width", *width, 1, kMaxCoordinate);
                if (height) *height = number(item, "Height", *height, 1, kMaxCoordinate);
            };
            double ignored = 0;
            // The corner memo over the row values is the last one that says something.
            size_t corner = 3, index = 0;
            for (const auto item : root.child("cornermemos").children("TfrxMemoView")) {
                if (!memoText(item).empty()) corner = index;
                ++index;
            }
            memoAt("cornermemos", corner, cross->corner, nullptr, &cross->headingHeight);
            memoAt("cellheadermemos", 0, cross->cellHeader, nullptr, nullptr);
            memoAt("rowmemos", 0, cross->row, &cross->rowWidth, &cross->rowHeight);
            memoAt("cellmemos", 0, cross->cell, &cross->cellWidth, nullptr);
            memoAt("rowtotalmemos", 0, cross->totalCaption, nullptr, &cross->totalHeight);
            memoAt("cellmemos", 1, cross->total, &ignored, nullptr);
            // 0 ascending, 1 descending, 2 as the rows come.
            const int order = root.child("rowsort").child("item").first_attribute().as_int(0);
            cross->sortRows = order == 0 || order == 1;
            cross->descending = order == 1;
        } else {
            cross->total = cross->cell;
        }
        return cross;
    }

    // Bands in the designer's order; headers belong to the data band below them, footers to
    // the nearest data band above that has none yet, details to the data band above them.
    void link(Page& page) {
        std::stable_sort(page.bands.begin(), page.bands.end(),
                         [](const Band& a, const Band& b) { return a.top < b.top; });
        std::vector<int> parents;  // the open data band of each level
        for (int i = 0; i < static_cast<int>(page.bands.size()); ++i) {
            Band& band = page.bands[i];
            if (band.kind == BandKind::Data) {
                while (!parents.empty() && page.bands[parents.back()].level >= band.level) {
                    parents.pop_back();
                }
                if (parents.empty()) {
                    page.masters.push_back(i);
                } else {
                    page.bands[parents.back()].details.push_back(i);
                }
                parents.push_back(i);
            } else if (band.kind == BandKind::Header) {
                for (int j = i + 1; j < static_cast<int>(page.bands.size()); ++j) {
                    if (page.bands[j].kind == BandKind::Data) {
                        if (page.bands[j].header < 0) {
                            page.bands[j].header = i;
                            band.owner = j;
                        }
                        break;
                    }
                }
            } else if (band.kind == BandKind::Footer) {
                for (int j = i - 1; j >= 0; --j) {
                    if (page.bands[j].kind == BandKind::Data && page.bands[j].footer < 0) {
                        page.bands[j].footer = i;
                        band.owner = j;
                        break;
                    }
                }
            }
        }
    }

    Template::Model model_;
    std::vector<std::string> subreportNames_;
    std::map<std::vector<unsigned char>, std::shared_ptr<const std::vector<unsigned char>>>
        pictures_;
    size_t objects_ = 0;
};

}  // namespace
}  // namespace documents

namespace documents {

Template::Template(std::unique_ptr<Model> model) : model_(std::move(model)) {}
Template::Template(Template&&) noexcept = default;
Template& Template::operator=(Template&&) noexcept = default;
Template::~Template() = default;

const std::vector<std::string>& Template::skippedElements() const {
    return model_->skipped;
}

Template Template::parse(std::string_view xml) {
    const auto document = parseXml(xml);
    return Template(std::make_unique<Model>(Reader().read(document)));
}

Template Template::read(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error) throw TemplateError("Cannot read the report template " + file.string());
    if (size > kMaxTemplateBytes) fail("larger than 8 MB");
    std::ifstream in(file, std::ios::binary);
    std::string xml(size, '\0');
    if (!in.read(xml.data(), static_cast<std::streamsize>(size))) {
        throw TemplateError("Cannot read the report template " + file.string());
    }
    return parse(xml);
}

}  // namespace documents
