#pragma once
// Texts made only of digits and the signs of amounts and dates, placed from glyphs shaped once
// per font. An amount is rarely printed twice, and shaping each one in a layout of its own was
// most of a long report's drawing; these characters take no marks, no reordering and no joining,
// so their glyphs stand one after another as pango would place them.
#include <pango/pangocairo.h>

#include <array>
#include <string_view>
#include <vector>

namespace documents::report {

class PlainGlyphs {
  public:
    // Shapes each character of the set in `font` once. When one of them does not come out as a
    // single glyph of the font the others use, no text is placed here (usable() is false).
    PlainGlyphs(PangoContext* context, const PangoFontDescription* font);
    ~PlainGlyphs();
    PlainGlyphs(const PlainGlyphs&) = delete;
    PlainGlyphs& operator=(const PlainGlyphs&) = delete;

    bool usable() const { return scaledFont_ != nullptr; }
    // Places `text` on its baseline from x = 0 into `glyphs`; gives its width in points, or a
    // negative width when the text holds a character outside the set.
    double place(std::string_view text, std::vector<cairo_glyph_t>& glyphs) const;

    cairo_scaled_font_t* scaledFont() const { return scaledFont_; }
    // A line's height and its baseline from the line's top, as pango lays out one line; the
    // ink's top and height (from the same top) of all the set's characters together.
    double lineHeight() const { return lineHeight_; }
    double baseline() const { return baseline_; }
    double inkTop() const { return inkTop_; }
    double inkHeight() const { return inkHeight_; }

  private:
    struct Glyph {
        unsigned long index = 0;
        double advance = 0, dx = 0, dy = 0;  // points
        bool known = false;
    };
    std::array<Glyph, 128> glyphs_{};
    PangoFont* font_ = nullptr;
    cairo_scaled_font_t* scaledFont_ = nullptr;
    double lineHeight_ = 0, baseline_ = 0, inkTop_ = 0, inkHeight_ = 0;
};

}  // namespace documents::report
