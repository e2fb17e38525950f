/*
 * Shapes each character of a small fixed set once in a given pango font and keeps its glyph index,
 * advance and offsets, so that later texts are placed by adding up advances, without a layout. The
 * constructor fills this table, then lays out the whole set once for the line and ink measures,
 * and takes the cairo font last. Until then scaledFont_ is null, so an early return leaves the
 * object unusable. place() does not check this itself: test usable() first.
 */
#include "documents/report/plain_glyphs.h"

#include <memory>

namespace documents::report {
namespace {

// Digits and the signs that amounts, dates, counts and page numbers print.
constexpr std::string_view kPlainSet = "0123456789,.-+()/:% ";

struct LayoutDeleter {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
using Layout = std::unique_ptr<PangoLayout, LayoutDeleter>;

Layout layOut(PangoContext* context, const PangoFontDescription* font, std::string_view text) {
    Layout layout(pango_layout_new(context));
    pango_layout_set_font_description(layout.get(), font);
    pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
    return layout;
}

double points(int units) {
    return static_cast<double>(units) / PANGO_SCALE;
}

}  // namespace

PlainGlyphs::PlainGlyphs(PangoContext* context, const PangoFontDescription* font) {
    for (const char c : kPlainSet) {
        const Layout layout = layOut(context, font, std::string_view(&c, 1));
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout.get(), 0);
        if (!line || !line->runs || line->runs->next) return;
        const auto* run = static_cast<PangoGlyphItem*>(line->runs->data);
        if (run->glyphs->num_glyphs != 1) return;
        const PangoGlyphInfo& info = run->glyphs->glyphs[0];
        if (info.glyph & PANGO_GLYPH_UNKNOWN_FLAG || info.glyph == PANGO_GLYPH_EMPTY) return;
        // The layout dies at the end of this pass, so the font needs a reference of its own; the
        // destructor drops it, after an early return too.
        if (!font_) font_ = PANGO_FONT(g_object_ref(run->item->analysis.font));
        if (run->item->analysis.font != font_) return;
        glyphs_[static_cast<unsigned char>(c)] = {info.glyph, points(info.geometry.width),
                                                  points(info.geometry.x_offset),
                                                  points(info.geometry.y_offset), true};
    }
    const Layout all = layOut(context, font, kPlainSet);
    PangoRectangle ink{}, logical{};
    pango_layout_get_extents(all.get(), &ink, &logical);
    lineHeight_ = points(logical.height);
    baseline_ = points(pango_layout_get_baseline(all.get()));
    inkTop_ = points(ink.y);
    inkHeight_ = points(ink.height);
    scaledFont_ = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font_));
    // Pango owns the scaled font it returns; this reference is the one the destructor gives back.
    if (scaledFont_) cairo_scaled_font_reference(scaledFont_);
}

PlainGlyphs::~PlainGlyphs() {
    if (scaledFont_) cairo_scaled_font_destroy(scaledFont_);
    if (font_) g_object_unref(font_);
}

double PlainGlyphs::place(std::string_view text, std::vector<cairo_glyph_t>& glyphs) const {
    glyphs.clear();
    double x = 0;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        // Bytes from 128 up, as in non-ASCII UTF-8, lie outside the table. `glyphs` then still
        // holds what was placed before the unknown character.
        if (code >= glyphs_.size() || !glyphs_[code].known) return -1;
        const Glyph& glyph = glyphs_[code];
        glyphs.push_back({glyph.index, x + glyph.dx, glyph.dy});
        x += glyph.advance;
    }
    return x;
}

}  // namespace documents::report
