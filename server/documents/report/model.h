#pragma once
// What the reader keeps of a template: pages, bands and the objects on them, with every
// geometry still in the designer's units (pixels at 96 dpi inside a band, millimetres for paper).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "documents/report/expression.h"
#include "documents/report/format.h"
#include "documents/report/report.h"

namespace documents::report {

enum class HAlign { Left, Center, Right, Block };
enum class VAlign { Top, Center, Bottom };

// 0xRRGGBB; nullopt where the designer says "no colour".
using Color = std::optional<uint32_t>;

struct Font {
    std::string name = "Arial";
    double sizePt = 10;
    bool bold = false, italic = false, underline = false;
    uint32_t color = 0;
};

struct Frame {
    unsigned sides = 0;  // 1 left, 2 right, 4 top, 8 bottom, as the designer stores them
    double width = 1;    // pixels
    uint32_t color = 0;
};

struct Memo {
    std::vector<Segment> text;
    Font font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    bool clipped = true;  // false: the text may run past the memo's edges
    bool hideZeros = false;
    DisplayFormat format;
    Color fill;
    Frame frame;
    double gapX = 2, gapY = 1;
};

struct LineObject {
    double width = 1;
    uint32_t color = 0;
};

struct Shape {
    bool ellipse = false;
    Color fill;
    Frame frame;  // sides unused: a shape is always outlined when its width is above zero
};

struct Picture {
    std::shared_ptr<const std::vector<unsigned char>> data;  // PNG or JPEG bytes
    bool keepAspect = true;
    bool center = false;
};

struct Subreport {
    int page = -1;  // index into Model::pages
};

// A cross-table: one row field, one summed cell, a heading row and a total row.
struct CrossTab {
    std::string dataSet, rowField, cellField;
    bool sortRows = false;  // false: order of first occurrence
    bool descending = false;
    Memo corner, cellHeader, row, cell, totalCaption, total;  // the memos' looks and sizes
    double rowWidth = 100, cellWidth = 80;
    double headingHeight = 20, rowHeight = 20, totalHeight = 20;
};

struct Object {
    enum class Kind { Memo, Line, Shape, Picture, Subreport, Cross } kind = Kind::Memo;
    std::string name;
    double left = 0, top = 0, width = 0, height = 0;  // pixels, relative to the band
    Memo memo;
    LineObject line;
    Shape shape;
    Picture picture;
    Subreport subreport;
    std::shared_ptr<CrossTab> cross;
};

enum class BandKind {
    ReportTitle,
    PageHeader,
    ColumnHeader,
    Header,  // above a data band
    Data,    // master (level 1), detail (2), subdetail (3)
    Footer,  // below a data band, after its last row
    PageFooter,
    ReportSummary,
};

struct Band {
    BandKind kind = BandKind::Data;
    std::string name;
    double top = 0;  // the designer's position: it orders the bands
    double height = 0;
    int level = 1;  // data bands only
    std::string dataSet;
    int rowCount = 0;  // rows of a data band without a data set
    bool startNewPage = false;
    bool reprintOnNewPage = false;  // headers
    // The page footer's PrintOnFirstPage and PrintOnLastPage; a data band's footer that is not
    // for the first page is left out of a report of one page.
    bool printOnFirstPage = true, printOnLastPage = true;
    std::vector<Object> objects;
    // Data bands: their header/footer and detail bands, as indexes into Page::bands.
    int header = -1, footer = -1;
    std::vector<int> details;
    int owner = -1;  // headers and footers: their data band
};

struct Page {
    std::string name;
    double paperWidth = 210, paperHeight = 297;  // millimetres, after orientation
    double leftMargin = 10, rightMargin = 10, topMargin = 10, bottomMargin = 10;
    std::vector<Band> bands;   // ordered by their position in the designer
    std::vector<int> masters;  // top-level data bands, in order
    bool isSubreport = false;  // drawn only inside another page's band
};

}  // namespace documents::report

struct documents::Template::Model {
    std::vector<report::Page> pages;
    std::vector<std::string> skipped;
};
