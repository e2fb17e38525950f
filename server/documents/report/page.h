#pragma once
// A laid-out page: positioned drawing primitives in PDF points (1/72 inch, origin top left),
// everything the drawing needs and nothing of the template or the data.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace documents::report {

// A primitive that is the same wherever its band prints (a frame, a line, a shape, a text
// without data): the band it belongs to and where that band's origin falls, so that the painter
// draws a band's fixed primitives once into the file and shows them again by reference. No
// band: the primitive is drawn by itself.
struct Fixed {
    const void* band = nullptr;
    double x = 0, y = 0;
    bool operator==(const Fixed&) const = default;
};

struct TextBox {
    double x = 0, y = 0, width = 0, height = 0;  // the box the text is clipped to
    std::string text;                            // UTF-8, '\n' between lines
    std::string family;                          // a fontconfig family name
    double sizePt = 10;
    bool bold = false, italic = false, underline = false;
    uint32_t color = 0;  // 0xRRGGBB
    enum class HAlign { Left, Center, Right, Justify } hAlign = HAlign::Left;
    enum class VAlign { Top, Center, Bottom } vAlign = VAlign::Top;
    bool wordWrap = true;
    bool clip = true;  // to the box (with a little room for marks above and below)
    Fixed fixed;
};

struct Line {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double width = 0.75;
    uint32_t color = 0;
    Fixed fixed;
};

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    bool filled = false;
    uint32_t fill = 0xFFFFFF;
    double strokeWidth = 0;  // 0: no outline
    uint32_t stroke = 0;
    bool ellipse = false;
    Fixed fixed;
};

struct Image {
    double x = 0, y = 0, width = 0, height = 0;              // the image is fitted into this box
    std::shared_ptr<const std::vector<unsigned char>> data;  // PNG or JPEG
    bool keepAspect = true;
    bool center = false;
};

using Primitive = std::variant<TextBox, Line, Rect, Image>;

struct LaidOutPage {
    double width = 595.3, height = 841.9;  // points
    std::vector<Primitive> items;          // in painting order
};

}  // namespace documents::report
