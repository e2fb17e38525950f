/*
 * Lays a parsed template over the rows of its data sets and hands finished pages of positioned
 * primitives to a sink. layOut makes one Layout per pass, two when a memo prints the page total,
 * and run takes a page through startPage, the walk of its data bands and finishPage. A band is
 * rendered at its own origin into a list, which append moves to where the flow stands. Walking
 * sets a data set's current row and records it in walked_; memos read both through the Scope
 * methods, so that must come before rendering.
 */
#include "documents/report/layout.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <stdexcept>
#include <unordered_map>

#include "db/thai_order.h"
#include "documents/report/format.h"
#include "documents/report/line_join.h"
#include "documents/report/model.h"

namespace documents::report {
namespace {

// Bands and objects are measured in pixels, 96 to the inch, paper and margins in millimetres. So
// 96 px become 72 pt, and a sheet of 297 mm becomes 297 * 72 / 25.4 = 841.89 pt.
constexpr double kPointsPerPixel = 72.0 / 96.0;
constexpr double kPointsPerMm = 72.0 / 25.4;
// Ends a subreport that contains itself, directly or through another. The main page renders at
// depth 0 and each nesting adds one, so bands print at depths up to 4 and a subreport object met
// at depth 4 adds nothing.
constexpr int kMaxSubreportDepth = 4;

double px(double pixels) {
    return pixels * kPointsPerPixel;
}

// An item inside a subreport is moved more than once: first to the subreport's place in its band,
// then to the flow's place on the page. The shifts add up, so each must be applied exactly once.
void translate(Primitive& item, double dx, double dy) {
    std::visit(
        [&](auto& p) {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, Line>) {
                p.x1 += dx, p.x2 += dx, p.y1 += dy, p.y2 += dy;
            } else {
                p.x += dx, p.y += dy;
            }
            // The origin kept in `fixed` moves by the same amount as the item, so the difference
            // between the two stays the item's place within its band wherever the band prints.
            // Images have no such mark.
            if constexpr (!std::is_same_v<T, Image>) p.fixed.x += dx, p.fixed.y += dy;
        },
        item);
}

// The length of the valid UTF-8 character at bytes[i], 0 when there is none.
size_t utf8LengthAt(const unsigned char* bytes, size_t size, size_t i) {
    const unsigned char c = bytes[i];
    // NUL is valid UTF-8 but counts as no character here, so that validUtf8 stops at it and drops
    // it.
    if (c < 0x80) return c != 0 ? 1 : 0;
    size_t length = 0;
    uint32_t code = 0;
    // C0 and C1 are left out because they could only start overlong forms of ASCII, and the last
    // range ends at F4 because higher bytes lead beyond U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        code = c & 0x07;
    }
    // A stray continuation byte leaves the length at 0, and a character cut off by the end of the
    // text must be refused before its missing bytes are read.
    if (length == 0 || i + length > size) return 0;
    // Each continuation byte adds six bits. For "ก", E0 B8 81, the code goes from 0 to 0x38 and
    // then to 0x38 * 64 + 1 = 0xE01.
    for (size_t k = 1; k < length; ++k) {
        if ((bytes[i + k] & 0xC0) != 0x80) return 0;
        code = (code << 6) | (bytes[i + k] & 0x3F);
    }
    // The lead byte's range does not rule out everything: surrogates, codes past U+10FFFF, and
    // overlong forms such as E0 80 80 show only in the assembled code.
    const bool valid = !(code >= 0xD800 && code <= 0xDFFF) && code <= 0x10FFFF &&
                       !(length == 3 && code < 0x800) && !(length == 4 && code < 0x10000);
    return valid ? length : 0;
}

// Text from templates and data as valid UTF-8: a bad byte becomes U+FFFD and NUL goes, since
// a single invalid string puts cairo's whole PDF surface into an error state. A valid text (all
// of them, nearly) is handed back as it came.
std::string validUtf8(std::string text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    // Runs over the valid start of the text; reaching the end means nothing needs to be rebuilt.
    for (size_t length; i < size && (length = utf8LengthAt(bytes, size, i)) > 0;) i += length;
    if (i == size) return text;
    std::string result(text, 0, i);
    while (i < size) {
        if (const size_t length = utf8LengthAt(bytes, size, i)) {
            result.append(text, i, length);
            i += length;
        } else {
            if (bytes[i] != 0) result += "\xEF\xBF\xBD";
            // Only one byte is passed over, so that a good character right after a bad one is
            // still found. E0 B8 followed by "A" becomes two U+FFFD and then "A".
            ++i;
        }
    }
    return result;
}

// The cross-table's rows in Thai dictionary order of their heading (names, mostly).
template <typename Rows>
void sortThai(Rows& rows, bool descending) {
    // Each heading's sort key is made once, not at every comparison, and carries the row's old
    // position so that the rows can be moved after the sort.
    std::vector<std::pair<std::string, size_t>> keys;
    keys.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) keys.emplace_back(db::thaiSortKey(rows[i].first), i);
    std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        // Descending order compares the other way round instead of reversing the result, so rows
        // with equal keys keep their order of first appearance in both directions.
        return descending ? a.first > b.first : a.first < b.first;
    });
    Rows sorted;
    sorted.reserve(rows.size());
    for (const auto& key : keys) sorted.push_back(std::move(rows[key.second]));
    rows = std::move(sorted);
}

// Decides whether layOut must count the pages first. Pages used as subreports are searched too,
// since their memos can print the total as well.
bool usesTotalPages(const Template::Model& model) {
    auto inMemo = [](const Memo& memo) {
        return std::any_of(memo.text.begin(), memo.text.end(), [](const Segment& s) {
            return s.expression && s.expression->kind == Expression::Kind::TotalPages;
        });
    };
    for (const auto& page : model.pages) {
        for (const auto& band : page.bands) {
            for (const auto& object : band.objects) {
                if (object.kind == Object::Kind::Memo && inMemo(object.memo)) return true;
            }
        }
    }
    return false;
}

// Where the bands of one flow go: the current output page, or a subreport's own list that
// grows without page breaks.
struct Flow {
    // For a page this points at Layout's current_.items, which startPage sets; a subreport points
    // it at a list of its own. The flow does not own the list.
    std::vector<Primitive>* items = nullptr;
    double x = 0, y = 0;
    bool paginate = false;
};

// One pass over the report, to be run once: the page count, the walked rows and the band count are
// not reset. It is itself the Scope of the memos' expressions, so what they print depends on the
// state at the moment their band is rendered.
class Layout final : public Scope {
  public:
    // No sink: the pages are only counted.
    Layout(const Template::Model& model, ReportData& data, int totalPages, const PageSink* sink)
        : model_(model), data_(data), totalPages_(totalPages), sink_(sink) {
        // Column positions are looked up by name for every value, so they are indexed once. When a
        // data set has two fields of one name, emplace keeps the first.
        for (const auto& [name, set] : data_.dataSets) {
            auto& index = fieldIndex_[&set];
            for (size_t i = 0; i < set.fields.size(); ++i) index.emplace(set.fields[i], i);
        }
        for (const auto& page : model_.pages) {
            for (const auto& band : page.bands) bandsByName_.emplace(band.name, &band);
        }
    }

    // The number of pages laid out.
    int run() {
        // The last page that prints by itself, which need not be the last in the list since
        // subreport pages may follow it. Its final sheet is where a footer's printOnLastPage
        // matters.
        const Page* lastPage = nullptr;
        for (const auto& page : model_.pages)
            if (!page.isSubreport) lastPage = &page;
        for (const auto& page : model_.pages) {
            if (page.isSubreport) continue;
            runPage(page, &page == lastPage);
        }
        return pageCount_;
    }

    // Scope
    db::Value field(const std::string& dataSet, const std::string& name) const override {
        const auto set = data_.dataSets.find(dataSet);
        if (set == data_.dataSets.end()) return {};
        return valueAt(set->second, set->second.current, name);
    }
    std::optional<std::string> variable(const std::string& name) const override {
        if (!data_.variable) return std::nullopt;
        return data_.variable(name);
    }
    int page() const override { return pageCount_; }
    int totalPages() const override { return totalPages_; }
    int line() const override { return line_; }
    db::DateTime now() const override { return data_.runTime; }
    db::Value sum(const std::string& dataSet, const std::string& name,
                  const std::string& bandName) const override {
        // Without a band name the sum runs over the band being walked, or the page's first data
        // band outside any walk. A name that no band has gives null.
        const Band* band = sumBand_;
        if (!bandName.empty()) {
            const auto found = bandsByName_.find(bandName);
            band = found == bandsByName_.end() ? nullptr : found->second;
        }
        // Naming the page footer sums what it sums: the rows of the page (its first data band).
        const bool ofPage = inPageFooter_ || (band && band->kind == BandKind::PageFooter);
        if (band && band->kind == BandKind::PageFooter) band = defaultSumBand_;
        if (!band) return {};
        const auto walked = walked_.find(band);
        // A band that has not been walked yet, such as one named in the report title, sums to zero
        // and not to null.
        std::optional<db::Money> total = db::Money{};
        if (walked == walked_.end()) return asValue(total);
        // The page footer takes the rows printed on this page, a band inside its own walk the rows
        // since that walk began, and any other case the rows of the whole report. So a detail's
        // footer totals one master's rows, while the report summary totals them all.
        const auto& rows = ofPage               ? walked->second.page
                           : band == groupBand_ ? walked->second.group
                                                : walked->second.all;
        const auto set = data_.dataSets.find(dataSet);
        if (set == data_.dataSets.end()) return asValue(total);
        const DataSet& values = set->second;
        const auto column = columnOf(values, name);
        if (!column) return asValue(total);
        // When the field belongs to another data set than the band's, that set's current row is
        // added once per walked row: three detail rows and a master field of 100 give 300.
        const bool sameSet = band->dataSet == dataSet;
        for (const size_t row : rows) {
            const size_t at = sameSet ? row : values.current;
            if (at < values.rows.size() && *column < values.rows[at].size())
                addAmount(total, asAmount(values.rows[at][*column]));
        }
        return asValue(total);
    }

  private:
    // Row numbers for one data band, kept so that SUM can be worked out when it is asked for. They
    // index the band's data set, or just count up when the band has none.
    struct Walked {
        std::vector<size_t> group;  // rows since the band's walk last began
        std::vector<size_t> all;    // rows of the whole report
        std::vector<size_t> page;   // rows printed on the page being laid out
    };

    std::optional<size_t> columnOf(const DataSet& set, const std::string& name) const {
        const auto index = fieldIndex_.find(&set);
        if (index == fieldIndex_.end()) return std::nullopt;
        const auto column = index->second.find(name);
        if (column == index->second.end()) return std::nullopt;
        return column->second;
    }

    db::Value valueAt(const DataSet& set, size_t row, const std::string& name) const {
        const auto column = columnOf(set, name);
        // A row may hold fewer values than the set has fields; the values it lacks read as null,
        // like an unknown field or a row past the end.
        if (!column || row >= set.rows.size() || *column >= set.rows[row].size()) return {};
        return set.rows[row][*column];
    }

    DataSet* dataSet(const std::string& name) {
        const auto found = data_.dataSets.find(name);
        return found == data_.dataSets.end() ? nullptr : &found->second;
    }

    // --- pages -----------------------------------------------------------------------------

    void runPage(const Page& page, bool lastOfReport) {
        // When a page has several headers or footers of one kind, the first is used. These
        // pointers must be set before startPage, which prints the headers and takes the footer's
        // height off the room for the body.
        page_ = &page;
        pageHeader_ = pageFooter_ = columnHeader_ = nullptr;
        for (const auto& band : page.bands) {
            if (band.kind == BandKind::PageHeader && !pageHeader_) pageHeader_ = &band;
            if (band.kind == BandKind::PageFooter && !pageFooter_) pageFooter_ = &band;
            if (band.kind == BandKind::ColumnHeader && !columnHeader_) columnHeader_ = &band;
        }
        defaultSumBand_ = page.masters.empty() ? nullptr : &page.bands[page.masters.front()];
        reprint_.clear();
        Flow flow;
        flow.paginate = true;
        const Band* title = nullptr;
        for (const auto& band : page.bands) {
            if (band.kind == BandKind::ReportTitle && !title) title = &band;
        }
        // Only this call passes the title, so the sheets that newPage starts later do not repeat
        // it.
        startPage(flow, title);
        walkMasters(page, flow, 0);
        for (const auto& band : page.bands) {
            if (band.kind == BandKind::ReportSummary) emit(band, flow, 0);
        }
        finishPage(lastOfReport);
    }

    // The report title, when given, comes first on the page, above the page header.
    void startPage(Flow& flow, const Band* title = nullptr) {
        if (pageCount_ >= kMaxPages) {
            throw std::runtime_error("The report would be longer than " +
                                     std::to_string(kMaxPages) + " pages");
        }
        current_ = LaidOutPage{};
        current_.width = page_->paperWidth * kPointsPerMm;
        current_.height = page_->paperHeight * kPointsPerMm;
        // Counted before the headers are placed, so that Page# in them already gives the new
        // page's number.
        ++pageCount_;
        flow.items = &current_.items;
        flow.x = page_->leftMargin * kPointsPerMm;
        flow.y = page_->topMargin * kPointsPerMm;
        // The footer's height is kept free on every sheet, even on one where finishPage then
        // leaves the footer out.
        bottom_ = (page_->paperHeight - page_->bottomMargin) * kPointsPerMm -
                  (pageFooter_ ? px(pageFooter_->height) : 0);
        // The title and headers do not count as body. The first body band after them is therefore
        // placed even when it is too tall, which keeps emit from starting pages without end.
        bodyStarted_ = false;
        // Must come after the old page's footer has summed these rows, and before any band of the
        // new page adds its own.
        for (auto& [band, walked] : walked_) walked.page.clear();
        if (title) place(*title, flow, 0);
        if (pageHeader_) place(*pageHeader_, flow, 0);
        if (columnHeader_) place(*columnHeader_, flow, 0);
        for (const Band* header : reprint_) place(*header, flow, 0);
    }

    // The page footer, then the page goes to the sink: only one page is ever held.
    void finishPage(bool lastOfReport = false) {
        // A one-page report is both first and last, so its footer prints only when both settings
        // allow it.
        const bool footed = pageFooter_ && (pageFooter_->printOnLastPage || !lastOfReport) &&
                            (pageFooter_->printOnFirstPage || pageCount_ > 1);
        if (footed) {
            Flow flow;
            // The footer has its own flow, standing on the bottom margin however far down the body
            // reached.
            flow.items = &current_.items;
            flow.x = page_->leftMargin * kPointsPerMm;
            flow.y =
                (page_->paperHeight - page_->bottomMargin) * kPointsPerMm - px(pageFooter_->height);
            // A SUM in the page footer is the page's total, as the designer prints it.
            inPageFooter_ = true;
            place(*pageFooter_, flow, 0);
            inPageFooter_ = false;
        }
        if (sink_) {
            joinLines(current_.items);
            (*sink_)(std::move(current_), pageCount_, totalPages_);
        }
        current_ = LaidOutPage{};
    }

    void newPage(Flow& flow) {
        finishPage();
        startPage(flow);
    }

    // --- bands -----------------------------------------------------------------------------

    // A band of the body: a new page first when it does not fit, unless the page is still
    // empty (a band taller than the page prints cut rather than forever moving on).
    void emit(const Band& band, Flow& flow, int depth) {
        if (!flow.paginate) {
            place(band, flow, depth);
            return;
        }
        if (band.startNewPage && bodyStarted_) newPage(flow);
        const bool hasSubreport =
            std::any_of(band.objects.begin(), band.objects.end(),
                        [](auto& o) { return o.kind == Object::Kind::Subreport; });
        // Rendering a subreport walks its bands and records their rows in walked_. The copy lets a
        // rendering that turns out not to fit be undone; otherwise its rows would be summed twice.
        const auto saved = hasSubreport ? walked_ : decltype(walked_){};
        std::vector<Primitive> items;
        const double height = render(band, items, depth);
        // The 0.01 pt allows for rounding, so that bands which fill the page exactly do not push
        // the last one over.
        if (bodyStarted_ && height > 0 && flow.y + height > bottom_ + 0.01) {
            // Restored before newPage, not after, because the copy still holds the old page's
            // rows, which startPage is about to clear.
            if (hasSubreport) walked_ = saved;
            newPage(flow);
            items.clear();
            // Rendered again instead of reusing the first result, because Page# has changed and a
            // subreport's rows must be recorded anew.
            render(band, items, depth);
        }
        // A footer of the last page's total: on a report of one page that is the report's.
        if (band.kind == BandKind::Footer && !band.printOnFirstPage && pageCount_ == 1) return;
        append(items, flow, height);
        bodyStarted_ = true;
        if (band.kind == BandKind::Data) {
            // The row joins the page's list only once it is placed. Added earlier, a row that
            // moved to the next page would be counted in the footer of the page it left.
            auto& walked = walked_[&band];
            if (!walked.group.empty()) walked.page.push_back(walked.group.back());
        }
    }

    // A band where the flow stands, without looking at the room left.
    void place(const Band& band, Flow& flow, int depth) {
        std::vector<Primitive> items;
        const double height = render(band, items, depth);
        append(items, flow, height);
    }

    // Moves the rendered items from the band's origin to the flow's position and steps down by the
    // band's height. `items` is left with moved-from entries.
    static void append(std::vector<Primitive>& items, Flow& flow, double height) {
        for (auto& item : items) {
            translate(item, flow.x, flow.y);
            flow.items->push_back(std::move(item));
        }
        flow.y += height;
    }

    void walkMasters(const Page& page, Flow& flow, int depth) {
        for (const int master : page.masters) walk(page, page.bands[master], flow, depth);
    }

    std::vector<size_t> rowsOf(const Band& band) {
        std::vector<size_t> rows;
        DataSet* set = dataSet(band.dataSet);
        // A band without a data set repeats rowCount times; one that names a data set which does
        // not exist prints nothing.
        if (!set) {
            if (band.dataSet.empty()) {
                for (int i = 0; i < band.rowCount; ++i) rows.push_back(static_cast<size_t>(i));
            }
            return rows;
        }
        const DataSet* master = set->master.empty() ? nullptr : dataSet(set->master);
        // A detail set shows only the rows whose link field equals that of its master's current
        // row, so the master's row must be set before its details are walked. Without a master the
        // key stays unset and every row passes.
        std::optional<db::Value> key;
        if (master) key = valueAt(*master, master->current, set->linkField);
        for (size_t i = 0; i < set->rows.size(); ++i) {
            if (key && valueAt(*set, i, set->linkField) != *key) continue;
            rows.push_back(i);
        }
        return rows;
    }

    void walk(const Page& page, const Band& band, Flow& flow, int depth) {
        const std::vector<size_t> rows = rowsOf(band);
        // With no rows the header and footer are left out too.
        if (rows.empty()) return;
        DataSet* set = dataSet(band.dataSet);
        // A new walk starts a new group, so a detail's footer does not include the rows of the
        // previous master. The lists for the page and the whole report go on.
        walked_[&band].group.clear();
        const Band* header = band.header >= 0 ? &page.bands[band.header] : nullptr;
        if (header) emit(*header, flow, depth);
        const bool reprint = header && header->reprintOnNewPage && flow.paginate;
        // Added only after the header itself has printed; otherwise a header that moved to a new
        // page would appear there twice. Nested walks add theirs behind, so outer headers print
        // first.
        if (reprint) reprint_.push_back(header);
        const int outerLine = line_;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (set) set->current = rows[i];
            // Recorded before the band is rendered, so a SUM within the data band is a running
            // total that includes its own row: 10, 20, 30 print as 10, 30, 60.
            walked_[&band].group.push_back(rows[i]);
            walked_[&band].all.push_back(rows[i]);
            line_ = static_cast<int>(i + 1);
            const Band* outerSum = sumBand_;
            const Band* outerGroup = groupBand_;
            sumBand_ = groupBand_ = &band;
            emit(band, flow, depth);
            sumBand_ = outerSum;
            groupBand_ = outerGroup;
            for (const int detail : band.details) walk(page, page.bands[detail], flow, depth);
            line_ = static_cast<int>(i + 1);
        }
        // Removed before the footer, so a footer that moves alone to a new page does not bring the
        // column headings with it.
        if (reprint) reprint_.pop_back();
        if (band.footer >= 0) {
            const Band* outerSum = sumBand_;
            const Band* outerGroup = groupBand_;
            sumBand_ = groupBand_ = &band;
            // line_ still holds the last row's number here, so Line# in a footer gives the number
            // of rows walked.
            emit(page.bands[band.footer], flow, depth);
            sumBand_ = outerSum;
            groupBand_ = outerGroup;
        }
        line_ = outerLine;
    }

    // --- objects ---------------------------------------------------------------------------

    // Draws a band's objects at the band's origin; returns the band's height, grown to hold a
    // cross-table or a subreport.
    double render(const Band& band, std::vector<Primitive>& items, int depth) {
        // Counts every rendering, including bands in subreports and those rendered again on a new
        // page, so it bounds the work of a pass and not just its output.
        if (++bands_ > kMaxBands) {
            throw std::runtime_error("The report would print more than " +
                                     std::to_string(kMaxBands) + " bands");
        }
        const Band* outerSum = sumBand_;
        // Titles, summaries and page headers printed outside a walk sum the page's first data
        // band. groupBand_ is left alone, so there they get the rows of the whole report.
        if (!sumBand_) sumBand_ = defaultSumBand_;
        double height = px(band.height);
        // Counting pages needs only the bands' heights, which only cross-tables and subreports
        // change: the rest is left undrawn.
        const bool counting = !sink_;
        for (const auto& object : band.objects) {
            // Both passes must break pages at the same bands. An object kind that can change a
            // band's height must therefore not be skipped here, or the printed total would be
            // wrong.
            if (counting && object.kind != Object::Kind::Subreport &&
                object.kind != Object::Kind::Cross)
                continue;
            const double x = px(object.left), y = px(object.top);
            const double w = px(object.width), h = px(object.height);
            switch (object.kind) {
                case Object::Kind::Memo:
                    memo(object.memo, x, y, w, h, text(object.memo), items, &band);
                    break;
                case Object::Kind::Line: {
                    Line line{x,
                              y,
                              x + w,
                              y + h,
                              std::max(px(object.line.width), 0.1),
                              object.line.color,
                              {&band}};
                    items.emplace_back(line);
                    break;
                }
                case Object::Kind::Shape: {
                    Rect rect{x, y, w, h};
                    rect.fixed = {&band};
                    rect.filled = object.shape.fill.has_value();
                    rect.fill = object.shape.fill.value_or(0xFFFFFF);
                    rect.strokeWidth = px(object.shape.frame.width);
                    rect.stroke = object.shape.frame.color;
                    rect.ellipse = object.shape.ellipse;
                    items.emplace_back(rect);
                    break;
                }
                case Object::Kind::Picture:
                    if (object.picture.data) {
                        items.emplace_back(Image{x, y, w, h, object.picture.data,
                                                 object.picture.keepAspect, object.picture.center});
                    }
                    break;
                case Object::Kind::Subreport:
                    // A subreport 15 pt down in a 20 pt band and 40 pt high makes the band 55 pt.
                    // Only the height grows; the band's other objects keep their places.
                    height = std::max(height, y + subreport(object, x, y, items, depth));
                    break;
                case Object::Kind::Cross:
                    height = std::max(height, y + cross(*object.cross, x, y, items));
                    break;
            }
        }
        sumBand_ = outerSum;
        return height;
    }

    std::string text(const Memo& memo) const {
        std::string result;
        for (const auto& segment : memo.text) {
            if (segment.expression) {
                result +=
                    formatValue(evaluate(*segment.expression, *this), memo.format, memo.hideZeros);
            } else {
                result += segment.literal;
            }
        }
        return result;
    }

    // Whether an expression gives the same wherever it prints in one run: variables, the date
    // and time of the run and numbers do; fields, sums and page or line numbers do not.
    static bool isConstant(const Expression& expression) {
        // Kinds not listed count as changing, so a kind added later is not marked as fixed until
        // someone lists it here.
        switch (expression.kind) {
            case Expression::Kind::Variable:
            case Expression::Kind::Date:
            case Expression::Kind::Time:
            case Expression::Kind::Number:
                return true;
            case Expression::Kind::Terms:
            case Expression::Kind::Words:
                return std::all_of(expression.terms.begin(), expression.terms.end(),
                                   [](const auto& term) { return isConstant(term.second); });
            default:
                return false;
        }
    }

    // A memo that prints the same wherever its band does in one run.
    static bool isFixed(const Memo& memo) {
        return std::all_of(memo.text.begin(), memo.text.end(), [](const Segment& segment) {
            return !segment.expression || isConstant(*segment.expression);
        });
    }

    // A memo of a band (`band`, null for a cross-table's cells, which follow the data): its fill
    // and frame are the band's fixed primitives, and so is its text when it holds no data.
    static void memo(const Memo& memo, double x, double y, double w, double h, std::string text,
                     std::vector<Primitive>& items, const Band* band) {
        const Fixed fixed{band};
        if (memo.fill) {
            Rect fill{x, y, w, h};
            fill.filled = true;
            fill.fill = *memo.fill;
            fill.fixed = fixed;
            items.emplace_back(fill);
        }
        if (!text.empty()) {
            TextBox box;
            const double gapX = px(memo.gapX), gapY = px(memo.gapY);
            box.x = x + gapX;
            box.y = y + gapY;
            // The gap is taken off both sides and may exceed the box: 10 pt with gaps of 6 pt
            // would give -2, so the size stops at zero.
            box.width = std::max(w - 2 * gapX, 0.0);
            box.height = std::max(h - 2 * gapY, 0.0);
            box.text = validUtf8(std::move(text));
            box.family = validUtf8(fontFamily(memo.font.name));
            box.sizePt = memo.font.sizePt;
            box.bold = memo.font.bold;
            box.italic = memo.font.italic;
            box.underline = memo.font.underline;
            box.color = memo.font.color;
            // The alignments are cast by number, so the values must mean the same in the model and
            // in TextBox.
            box.hAlign = static_cast<TextBox::HAlign>(memo.hAlign);
            box.vAlign = static_cast<TextBox::VAlign>(memo.vAlign);
            box.wordWrap = memo.wordWrap;
            box.clip = memo.clipped;
            if (isFixed(memo)) box.fixed = fixed;
            items.emplace_back(std::move(box));
        }
        const Frame& frame = memo.frame;
        if (frame.sides && frame.width > 0) {
            const double width = px(frame.width);
            auto side = [&](double x1, double y1, double x2, double y2) {
                items.emplace_back(Line{x1, y1, x2, y2, width, frame.color, fixed});
            };
            // `sides` is a set of bits: 1 left, 2 right, 4 top, 8 bottom. A value of 12 gives
            // rules above and below only, 15 a full box.
            if (frame.sides & 1) side(x, y, x, y + h);
            if (frame.sides & 2) side(x + w, y, x + w, y + h);
            if (frame.sides & 4) side(x, y, x + w, y);
            if (frame.sides & 8) side(x, y + h, x + w, y + h);
        }
    }

    double subreport(const Object& object, double x, double y, std::vector<Primitive>& items,
                     int depth) {
        if (object.subreport.page < 0 || depth >= kMaxSubreportDepth) return 0;
        const Page& page = model_.pages[static_cast<size_t>(object.subreport.page)];
        std::vector<Primitive> own;
        Flow flow;
        flow.items = &own;
        const Band* outerDefault = defaultSumBand_;
        // Sums outside a walk must refer to the subreport's own first data band while it is laid
        // out; the outer page's band is put back afterwards.
        defaultSumBand_ = page.masters.empty() ? nullptr : &page.bands[page.masters.front()];
        for (const auto& band : page.bands) {
            if (band.kind == BandKind::ReportTitle) emit(band, flow, depth + 1);
        }
        walkMasters(page, flow, depth + 1);
        for (const auto& band : page.bands) {
            if (band.kind == BandKind::ReportSummary) emit(band, flow, depth + 1);
        }
        defaultSumBand_ = outerDefault;
        for (auto& item : own) {
            translate(item, x, y);
            items.push_back(std::move(item));
        }
        return flow.y;
    }

    // One row field, one summed cell: a heading row, a row per value, a total row.
    double cross(const CrossTab& cross, double x, double y, std::vector<Primitive>& items) {
        std::vector<std::pair<std::string, std::optional<db::Money>>> rows;
        std::unordered_map<std::string, size_t> byKey;
        std::optional<db::Money> total = db::Money{};
        if (const DataSet* set = dataSet(cross.dataSet)) {
            for (size_t i = 0; i < set->rows.size(); ++i) {
                const std::string key =
                    formatValue(valueAt(*set, i, cross.rowField), DisplayFormat{}, false);
                const auto amount = asAmount(valueAt(*set, i, cross.cellField));
                // Rows are grouped by the printed text of their heading; `at` leads to the
                // position in `rows`, new or old. Rows ก 100, ข 50, ก 25 give ก 125 and ข 50, with
                // a total of 175.
                const auto [at, added] = byKey.emplace(key, rows.size());
                if (added) rows.emplace_back(key, db::Money{});
                addAmount(rows[at->second].second, amount);
                addAmount(total, amount);
            }
        }
        // Sorting has to wait until all rows are added, because byKey holds positions that the
        // sort makes stale.
        if (cross.sortRows) sortThai(rows, cross.descending);
        const double rowW = px(cross.rowWidth), cellW = px(cross.cellWidth);
        double at = y;
        auto row = [&](const Memo& left, std::string leftText, const Memo& right,
                       std::string rightText, double height) {
            memo(left, x, at, rowW, height, std::move(leftText), items, nullptr);
            memo(right, x + rowW, at, cellW, height, std::move(rightText), items, nullptr);
            at += height;
        };
        auto amount = [](const Memo& memo, const std::optional<db::Money>& value) {
            return formatValue(asValue(value), memo.format, memo.hideZeros);
        };
        row(cross.corner, text(cross.corner), cross.cellHeader, text(cross.cellHeader),
            px(cross.headingHeight));
        for (const auto& [key, value] : rows) {
            row(cross.row, key, cross.cell, amount(cross.cell, value), px(cross.rowHeight));
        }
        row(cross.totalCaption, text(cross.totalCaption), cross.total, amount(cross.total, total),
            px(cross.totalHeight));
        return at - y;
    }

    const Template::Model& model_;
    ReportData& data_;
    const int totalPages_;
    // Keyed by the address of each data set, so data sets must not be added, removed or replaced
    // during a pass.
    std::map<const DataSet*, std::unordered_map<std::string, size_t>> fieldIndex_;
    std::multimap<std::string, const Band*> bandsByName_;
    const PageSink* sink_;
    LaidOutPage current_;
    int pageCount_ = 0;
    const Page* page_ = nullptr;
    const Band *pageHeader_ = nullptr, *pageFooter_ = nullptr, *columnHeader_ = nullptr;
    std::vector<const Band*> reprint_;  // data headers repeated on every new page
    double bottom_ = 0;
    bool bodyStarted_ = false;
    int line_ = 0;
    long bands_ = 0;
    std::map<const Band*, Walked> walked_;
    bool inPageFooter_ = false;
    const Band* sumBand_ = nullptr;         // SUM without a band name sums this band
    const Band* groupBand_ = nullptr;       // ... over its current group rather than the report
    const Band* defaultSumBand_ = nullptr;  // outside any data band: the page's first
};

}  // namespace

// Spaces and case are ignored only for the comparison: "TH Sarabun New" becomes "thsarabunnew" and
// matches, while any other name is returned exactly as the template wrote it.
std::string fontFamily(const std::string& templateFont) {
    std::string lower;
    for (const char c : templateFont) {
        if (c != ' ') lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // TH Sarabun PSK / New / IT9 are not packaged for Debian; Laksaman is the same design.
    if (lower.starts_with("thsarabun")) return "Laksaman";
    return templateFont.empty() ? "Sans" : templateFont;
}

// Throws std::runtime_error when the report passes the limit of pages or bands. In a single pass
// the sink may have received pages by then; with a counting pass the page limit is met before the
// first page goes out.
void layOut(const Template& report, ReportData& data, const PageSink& sink) {
    const auto& model = report.model();
    if (!usesTotalPages(model)) {
        Layout(model, data, 0, &sink).run();
        return;
    }
    // Two passes: the first counts the pages that the second prints on each of them.
    std::map<std::string, size_t> start;
    // The counting pass moves each set's current row. Sums and fields printed before a walk read
    // that row, so it is put back to make the second pass start from the same state.
    for (const auto& [name, set] : data.dataSets) start[name] = set.current;
    const int total = Layout(model, data, 0, nullptr).run();
    for (auto& [name, set] : data.dataSets) set.current = start[name];
    Layout(model, data, total, &sink).run();
}

// Keeps every page in memory, unlike the overload with a sink, which lets a caller use each page
// and drop it.
std::vector<LaidOutPage> layOut(const Template& report, ReportData& data) {
    std::vector<LaidOutPage> pages;
    layOut(report, data, [&](LaidOutPage&& page, int, int) { pages.push_back(std::move(page)); });
    return pages;
}

}  // namespace documents::report
