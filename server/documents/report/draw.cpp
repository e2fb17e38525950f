#include "documents/report/draw.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>

#include "documents/report/plain_glyphs.h"

namespace documents::report {
namespace {

constexpr uint64_t kMaxImagePixels = 25'000'000;  // about 100 MB decoded

void setColor(cairo_t* cr, uint32_t rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0);
}

// Where a drawing may leave ink, in points.
struct Area {
    double left = 0, top = 0, right = 0, bottom = 0;

    bool meets(const Area& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

uint32_t bigEndian(const unsigned char* p, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
    return value;
}

struct Reading {
    const std::vector<unsigned char>* data;
    size_t at = 0;
};

cairo_status_t readPng(void* closure, unsigned char* out, unsigned int length) {
    auto* reading = static_cast<Reading*>(closure);
    if (reading->data->size() - reading->at < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, reading->data->data() + reading->at, length);
    reading->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// The JPEG's own size from its first frame header; cairo's PDF output embeds the JPEG as is.
bool jpegSize(const std::vector<unsigned char>& data, int& width, int& height) {
    size_t i = 2;
    while (i + 9 < data.size()) {
        if (data[i] != 0xFF) return false;
        const unsigned char marker = data[i + 1];
        const uint32_t length = bigEndian(&data[i + 2], 2);
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            height = static_cast<int>(bigEndian(&data[i + 5], 2));
            width = static_cast<int>(bigEndian(&data[i + 7], 2));
            return width > 0 && height > 0;
        }
        i += 2 + length;
    }
    return false;
}

// Null when the bytes are no picture that cairo can use (the picture is then left out).
Surface decode(const std::shared_ptr<const std::vector<unsigned char>>& data) {
    if (!data || data->size() < 24) return nullptr;
    const auto& bytes = *data;
    if (bytes[0] == 0x89) {
        const uint64_t width = bigEndian(&bytes[16], 4), height = bigEndian(&bytes[20], 4);
        if (width == 0 || height == 0 || width * height > kMaxImagePixels) return nullptr;
        Reading reading{&bytes};
        Surface surface(cairo_image_surface_create_from_png_stream(readPng, &reading));
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
        return surface;
    }
    int width = 0, height = 0;
    if (!jpegSize(bytes, width, height) ||
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxImagePixels) {
        return nullptr;
    }
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    // The bytes stay alive with the surface: the shared pointer travels as the mime data's owner.
    auto* owner = new std::shared_ptr<const std::vector<unsigned char>>(data);
    if (cairo_surface_set_mime_data(
            surface.get(), CAIRO_MIME_TYPE_JPEG, bytes.data(), bytes.size(),
            [](void* p) {
                delete static_cast<std::shared_ptr<const std::vector<unsigned char>>*>(p);
            },
            owner) != CAIRO_STATUS_SUCCESS) {
        delete owner;
        return nullptr;
    }
    return surface;
}

struct LayoutDeleter {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};
struct FontDeleter {
    void operator()(PangoFontDescription* font) const { pango_font_description_free(font); }
};

// A text shaped once: the same labels and amounts come back on every page.
// A text too big for its box keeps its shaping and is drawn scaled down: a smaller font, in
// effect, without shaping it again.
struct Shaped {
    std::unique_ptr<PangoLayout, LayoutDeleter> layout;
    PangoRectangle ink{}, logical{};
    double scale = 1;
    bool wrapped = false;  // pango places the lines within the layout's width
    bool lines = false;    // the text itself holds line breaks
};

}  // namespace

// The shaped texts belong to one pango context, made from the first cairo context drawn on.
struct Painter::Texts {
    // Enough for the repeated texts of a long report; unique amounts just pass through.
    static constexpr size_t kMaxShaped = 20'000;
    // Fitting a text to its box: the overhang let pass (points), and how small it may get: one
    // line to 40% of its size, wrapped lines to 4 points.
    static constexpr double kFitSlack = 0.5;
    static constexpr double kSmallestPt = 4;
    static constexpr double kSmallestShare = 0.4;

    explicit Texts(PlainTexts plainTexts) : placePlain(plainTexts == PlainTexts::Placed) {}

    const bool placePlain;
    cairo_t* cr = nullptr;
    PangoContext* context = nullptr;
    std::map<std::string, std::unique_ptr<PangoFontDescription, FontDeleter>> fonts;
    std::unordered_map<std::string, Shaped> shaped;                       // fitted to their boxes
    std::unordered_map<std::string, Shaped> lines;                        // one line as it stands
    std::unordered_map<std::string, std::unique_ptr<PlainGlyphs>> plain;  // by font
    std::vector<cairo_glyph_t> placed;
    std::vector<cairo_text_cluster_t> clusters;
    // Unclipped texts drawn one after another go to cairo as one run of glyphs for each font and
    // colour: a page's figures are then a few operations rather than thousands, which is most of
    // what cairo spends writing them, and a form's labels are few operations for cairo's PDF
    // output to weigh again on every page that shows the form. The runs are drawn in the order
    // they began. On a page a text joins only the last run, so that the file keeps the page's
    // order; in a band's form (gatherAll) it joins its font's run, unless its ink meets that of
    // a text in a later run: the runs are then drawn first, so that what overlaps is drawn in
    // its own order.
    struct Run {
        cairo_scaled_font_t* font = nullptr;  // held while the run waits
        uint32_t color = 0;
        std::string text;
        std::vector<cairo_glyph_t> glyphs;
        std::vector<cairo_text_cluster_t> clusters;  // the text's bytes for each glyph
    };
    struct Inked {
        size_t run = 0;
        Area area;  // with a point's room around
    };
    static constexpr size_t kMaxWaiting = 400;  // texts: beyond, the overlap checks cost more
    std::vector<Run> runs;
    std::vector<Inked> inked;
    bool gatherAll = false;
    // A font drawn smaller to fit a box: the same font at that scale, so that texts drawn small
    // join runs as well. The key's font is held, so that its address names no other.
    std::map<std::pair<cairo_scaled_font_t*, double>, cairo_scaled_font_t*> smaller;
    // A shaped text's glyphs by font, where they stand, before they join the run.
    struct Piece {
        cairo_scaled_font_t* font = nullptr;
        std::string_view text;
        size_t glyphs = 0, clusters = 0;  // how many of the pieces' glyphs and clusters are its
    };
    std::vector<Piece> pieces;
    std::vector<cairo_glyph_t> pieceGlyphs;
    std::vector<cairo_text_cluster_t> pieceClusters;

    ~Texts() { reset(); }

    void reset() {
        for (Run& run : runs) cairo_scaled_font_destroy(run.font);
        runs.clear();
        inked.clear();
        forgetSmaller();
        shaped.clear();
        lines.clear();
        plain.clear();
        if (context) g_object_unref(context);
        context = nullptr;
    }

    void use(cairo_t* target) {
        if (target == cr && context) return;
        reset();
        cr = target;
        context = pango_cairo_create_context(target);
        // Glyphs where the font puts them: rounded to whole points, as pango does for a screen,
        // the letters of a PDF stand unevenly, and every glyph then needs its own offset in the
        // file.
        pango_context_set_round_glyph_positions(context, FALSE);
    }

    static std::string fontKey(const TextBox& box) {
        std::string key = box.family;
        key += '\0';
        key.append(reinterpret_cast<const char*>(&box.sizePt), sizeof box.sizePt);
        key += static_cast<char>(box.bold | box.italic << 1);
        return key;
    }

    const PangoFontDescription* font(const std::string& key, const TextBox& box) {
        auto& font = fonts[key];
        if (!font) {
            font.reset(pango_font_description_new());
            pango_font_description_set_family(font.get(), box.family.c_str());
            pango_font_description_set_absolute_size(font.get(), box.sizePt * PANGO_SCALE);
            pango_font_description_set_weight(font.get(),
                                              box.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
            pango_font_description_set_style(font.get(),
                                             box.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        }
        return font.get();
    }

    PangoLayout* layOut(const TextBox& box, double wrapWidth) {
        PangoLayout* layout = pango_layout_new(context);
        pango_layout_set_font_description(layout, font(fontKey(box), box));
        if (box.underline) {
            PangoAttrList* attributes = pango_attr_list_new();
            pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
            pango_layout_set_attributes(layout, attributes);
            pango_attr_list_unref(attributes);
        }
        pango_layout_set_text(layout, box.text.c_str(), static_cast<int>(box.text.size()));
        if (wrapWidth >= 0) {
            pango_layout_set_width(layout, static_cast<int>(wrapWidth * PANGO_SCALE));
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        }
        PangoAlignment alignment = PANGO_ALIGN_LEFT;
        if (box.hAlign == TextBox::HAlign::Center) alignment = PANGO_ALIGN_CENTER;
        if (box.hAlign == TextBox::HAlign::Right) alignment = PANGO_ALIGN_RIGHT;
        pango_layout_set_alignment(layout, alignment);
        pango_layout_set_justify(layout, box.hAlign == TextBox::HAlign::Justify);
        return layout;
    }

    // The room a one-line text keeps from its box's edges, in parts of its size: neighbouring
    // cells' figures must not touch the frame between them, nor each other.
    static double insetOf(const TextBox& box) { return box.wordWrap ? 0 : 0.12 * box.sizePt; }

    // How much further the text must shrink to fit its box when drawn at `scale`: 1 when it
    // fits. Too wide is any overhang (into the inset for one line); too tall only counts once
    // the text wraps, as a single line may fill its box to the brim by design.
    static double overflow(const TextBox& box, PangoLayout* layout, double scale) {
        PangoRectangle logical{};
        pango_layout_get_extents(layout, nullptr, &logical);
        const double width = logical.width * scale / PANGO_SCALE;
        const double height = logical.height * scale / PANGO_SCALE;
        const double room = box.width - 2 * insetOf(box);
        double factor = 1;
        if (width > room + kFitSlack) factor = std::max(room, 0.0) / width;
        if (pango_layout_get_line_count(layout) > 1 && height > box.height + kFitSlack)
            factor = std::min(factor, 0.92);
        return factor;
    }

    // Lines wrapped within `room` at the largest scale down to `smallest` that fits the box:
    // laid out as wide as the room at that scale, then drawn scaled.
    void fitWrapped(const TextBox& box, double room, double smallest, Shaped& entry) {
        double scale = 1;
        PangoLayout* layout = layOut(box, room);
        for (double factor = overflow(box, layout, scale); factor < 1 && scale > smallest;
             factor = overflow(box, layout, scale)) {
            scale = std::max(smallest, scale * std::min(factor, 0.97));
            g_object_unref(layout);
            layout = layOut(box, room / scale);
        }
        entry.layout.reset(layout);
        entry.scale = scale;
        entry.wrapped = true;
    }

    // A text too big for its box is drawn smaller rather than cut or run into its neighbour:
    // an amount shows whole, a name wraps within its cell and shrinks when that is not enough.
    // A text shaped on one line as it stands, whatever its box: a name printed in cells of
    // several widths is shaped once, and only drawn at the scale each cell needs.
    const Shaped& unwrapped(const TextBox& box) {
        std::string key = fontKey(box);
        key += static_cast<char>(box.underline);
        key += box.text;
        auto found = lines.find(key);
        if (found != lines.end()) return found->second;
        if (lines.size() >= kMaxShaped) lines.clear();
        Shaped& entry = lines[std::move(key)];
        TextBox left = box;
        left.hAlign = TextBox::HAlign::Left;  // one line without a width stands where it starts
        entry.layout.reset(layOut(left, -1));
        pango_layout_get_extents(entry.layout.get(), &entry.ink, &entry.logical);
        entry.lines = pango_layout_get_line_count(entry.layout.get()) > 1;
        return entry;
    }

    struct Fitted {
        const Shaped& text;
        double scale;
        bool wrapped;
    };

    // The text shaped and the scale that fits it into its box.
    Fitted fit(const TextBox& box) {
        if (!box.wordWrap) {
            const Shaped& line = unwrapped(box);
            if (!line.lines) {  // texts of several lines fit by their height too, below
                const double width = static_cast<double>(line.logical.width) / PANGO_SCALE;
                const double room = box.width - 2 * insetOf(box);
                double scale = 1;
                if (width > room + kFitSlack)
                    scale = std::max(
                        {std::max(room, 0.0) / width, kSmallestPt / box.sizePt, kSmallestShare});
                if (width * scale <= room + kFitSlack) return {line, scale, false};
            }
        }
        const Shaped& text = shape(box);
        return {text, text.scale, text.wrapped};
    }

    const Shaped& shape(const TextBox& box) {
        std::string key = fontKey(box);
        key += static_cast<char>(box.wordWrap);
        // The box's size too: the same text may have to shrink in a narrower cell.
        key.append(reinterpret_cast<const char*>(&box.width), sizeof box.width);
        key.append(reinterpret_cast<const char*>(&box.height), sizeof box.height);
        key += static_cast<char>(static_cast<int>(box.hAlign) | box.underline << 3);
        key += box.text;
        auto found = shaped.find(key);
        if (found != shaped.end()) return found->second;
        if (shaped.size() >= kMaxShaped) shaped.clear();

        Shaped& entry = shaped[std::move(key)];
        const double smallest = std::max(kSmallestPt / box.sizePt, kSmallestShare);
        if (box.wordWrap) {
            fitWrapped(box, box.width, kSmallestPt / box.sizePt, entry);
        } else {
            entry.layout.reset(layOut(box, -1));
            entry.scale = std::max(smallest, overflow(box, entry.layout.get(), 1));
            // Too long for one line even when small: wrapped within the cell instead.
            if (overflow(box, entry.layout.get(), entry.scale) < 1) {
                const double room = std::max(box.width - 2 * insetOf(box), 1.0);
                fitWrapped(box, room, kSmallestPt / box.sizePt, entry);
            }
        }
        pango_layout_get_extents(entry.layout.get(), &entry.ink, &entry.logical);
        return entry;
    }

    // Where the ink of a text drawn at (left, top) leaves its box, the memo's own edge clips.
    // Marks above and below Thai letters may reach past the box, so only ink beyond it counts.
    static bool clips(const TextBox& box, double left, double top, double right, double bottom) {
        return box.clip && (left < box.x - 2 || top < box.y - 2 || right > box.x + box.width + 2 ||
                            bottom > box.y + box.height + 2);
    }

    static void clipTo(cairo_t* cr, const TextBox& box) {
        cairo_save(cr);
        cairo_rectangle(cr, box.x - 2, box.y - 2, box.width + 4, box.height + 4);
        cairo_clip(cr);
    }

    // Where a one-line text of `width` starts within its box.
    static double startOf(const TextBox& box, double width) {
        const double inset = std::min(insetOf(box), std::max(box.width - width, 0.0) / 2);
        if (box.hAlign == TextBox::HAlign::Left) return inset;
        if (box.hAlign == TextBox::HAlign::Center) return (box.width - width) / 2;
        if (box.hAlign == TextBox::HAlign::Right) return box.width - width - inset;
        return 0;
    }

    static double dropOf(const TextBox& box, double height) {
        if (box.vAlign == TextBox::VAlign::Center) return (box.height - height) / 2;
        if (box.vAlign == TextBox::VAlign::Bottom) return box.height - height;
        return 0;
    }

    // An amount, a date or a count on one line: its glyphs placed without a layout, drawn
    // smaller when too wide for its box as a shaped text would be. False when the text is not
    // one of these, or would have to wrap.
    bool drawPlain(cairo_t* cr, const TextBox& box) {
        if (!placePlain || box.underline || box.wordWrap) return false;
        const std::string key = fontKey(box);
        auto& glyphs = plain[key];
        if (!glyphs) glyphs = std::make_unique<PlainGlyphs>(context, font(key, box));
        if (!glyphs->usable()) return false;
        const double width = glyphs->place(box.text, placed);
        if (width < 0) return false;
        const double room = box.width - 2 * insetOf(box);
        double scale = 1;
        if (width > room + kFitSlack) {
            scale =
                std::max({std::max(room, 0.0) / width, kSmallestPt / box.sizePt, kSmallestShare});
            if (width * scale > room + kFitSlack) return false;
        }

        const double x = box.x + startOf(box, width * scale);
        const double top = box.y + dropOf(box, glyphs->lineHeight() * scale);
        const double inkTop = top + glyphs->inkTop() * scale;
        const Area ink{x, inkTop, x + width * scale, inkTop + glyphs->inkHeight() * scale};
        const bool clip = clips(box, ink.left, ink.top, ink.right, ink.bottom);
        cairo_scaled_font_t* runFont = clip ? nullptr : scaledBy(glyphs->scaledFont(), scale);
        if (runFont) {
            Run& run = follow(cr, runFont, box.color, ink);
            run.text += box.text;
            for (const auto& glyph : placed)
                run.glyphs.push_back({glyph.index, x + glyph.x * scale,
                                      top + (glyphs->baseline() + glyph.y) * scale});
            // One glyph for each character (one byte each): the PDF's text reads back as typed.
            run.clusters.resize(run.clusters.size() + placed.size(), cairo_text_cluster_t{1, 1});
            return true;
        }
        flushBelow(cr, ink);
        // The font is set within a saved state: pango sets its own for each of its texts, and
        // one left behind here would stand for it in a scaled text's state.
        if (clip)
            clipTo(cr, box);
        else
            cairo_save(cr);
        setColor(cr, box.color);
        cairo_translate(cr, x, top);
        if (scale != 1) cairo_scale(cr, scale, scale);
        for (auto& glyph : placed) glyph.y += glyphs->baseline();
        // One glyph for each character (one byte each): the PDF's text reads back as typed.
        clusters.assign(placed.size(), cairo_text_cluster_t{1, 1});
        cairo_set_scaled_font(cr, glyphs->scaledFont());
        cairo_show_text_glyphs(cr, box.text.data(), static_cast<int>(box.text.size()),
                               placed.data(), static_cast<int>(placed.size()), clusters.data(),
                               static_cast<int>(clusters.size()), cairo_text_cluster_flags_t{});
        cairo_restore(cr);
        cairo_new_path(cr);
        return true;
    }

    void forgetSmaller() {
        for (const auto& [key, font] : smaller) {
            cairo_scaled_font_destroy(key.first);
            cairo_scaled_font_destroy(font);
        }
        smaller.clear();
    }

    // The font at `scale` of its size; null when cairo cannot make it.
    cairo_scaled_font_t* scaledBy(cairo_scaled_font_t* font, double scale) {
        if (scale == 1) return font;
        auto found = smaller.find({font, scale});
        if (found == smaller.end()) {
            if (smaller.size() >= kMaxShaped) forgetSmaller();  // the runs hold their own
            cairo_matrix_t matrix, ctm;
            cairo_scaled_font_get_font_matrix(font, &matrix);
            cairo_scaled_font_get_ctm(font, &ctm);
            cairo_matrix_scale(&matrix, scale, scale);
            cairo_font_options_t* options = cairo_font_options_create();
            cairo_scaled_font_get_font_options(font, options);
            cairo_scaled_font_t* made = cairo_scaled_font_create(
                cairo_scaled_font_get_font_face(font), &matrix, &ctm, options);
            cairo_font_options_destroy(options);
            found =
                smaller.emplace(std::pair(cairo_scaled_font_reference(font), scale), made).first;
        }
        cairo_scaled_font_t* made = found->second;
        if (cairo_scaled_font_status(made) == CAIRO_STATUS_SUCCESS) return made;
        return nullptr;
    }

    static Area widened(Area area) {
        return {area.left - 1, area.top - 1, area.right + 1, area.bottom + 1};
    }

    // Whether what is drawn in `area` meets a text waiting in a run after `run`.
    bool meets(const Area& area, size_t run = 0) const {
        const Area room = widened(area);
        return std::any_of(inked.begin(), inked.end(), [&](const Inked& other) {
            return other.run >= run && other.area.meets(room);
        });
    }

    // A text drawn now, by itself, goes over the texts waiting where it draws; on a page, after
    // all of them.
    void flushBelow(cairo_t* cr, const Area& area) {
        if (!gatherAll || meets(area)) flush(cr);
    }

    // The run of this font and colour that a text with this ink joins.
    Run& follow(cairo_t* cr, cairo_scaled_font_t* font, uint32_t color, const Area& ink) {
        size_t joined = runs.size();
        for (size_t i = gatherAll ? 0 : std::max(runs.size(), size_t{1}) - 1; i < runs.size(); ++i)
            if (runs[i].font == font && runs[i].color == color) joined = i;
        if (meets(ink, joined + 1) || inked.size() >= kMaxWaiting) {
            flush(cr);
            joined = 0;
        }
        if (joined == runs.size()) {
            runs.emplace_back();
            runs.back().font = cairo_scaled_font_reference(font);
            runs.back().color = color;
        }
        inked.push_back({joined, widened(ink)});
        return runs[joined];
    }

    // Draws the runs of texts waiting, if any.
    void flush(cairo_t* cr) {
        for (Run& run : runs) {
            if (!run.glyphs.empty()) {
                cairo_save(cr);
                setColor(cr, run.color);
                cairo_set_scaled_font(cr, run.font);
                cairo_show_text_glyphs(cr, run.text.data(), static_cast<int>(run.text.size()),
                                       run.glyphs.data(), static_cast<int>(run.glyphs.size()),
                                       run.clusters.data(), static_cast<int>(run.clusters.size()),
                                       cairo_text_cluster_flags_t{});
                cairo_restore(cr);
            }
            cairo_scaled_font_destroy(run.font);
        }
        runs.clear();
        inked.clear();
    }

    // A shaped text drawn at `scale` from (x, y), its top left, joins the runs as pango would
    // draw it: each font's glyphs where pango places them, and their clusters, so that the PDF's
    // text reads back the same. False, with nothing drawn, for what pango draws in ways of its
    // own: decorations, right-to-left text, glyphs missing from the fonts.
    bool queue(cairo_t* cr, PangoLayout* layout, uint32_t color, double x, double y, double scale,
               const Area& ink) {
        if (pango_layout_get_attributes(layout)) return false;
        const char* text = pango_layout_get_text(layout);
        pieces.clear();
        pieceGlyphs.clear();
        pieceClusters.clear();
        PangoLayoutIter* iter = pango_layout_get_iter(layout);
        bool usable = true;
        do {
            const PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
            PangoRectangle logical{};
            pango_layout_iter_get_line_extents(iter, nullptr, &logical);
            const int baseline = pango_layout_iter_get_baseline(iter);
            int across = logical.x;
            for (const GSList* l = line->runs; l && usable; l = l->next) {
                const auto* item = static_cast<const PangoGlyphItem*>(l->data);
                usable = piece(text, item, x + across * scale / PANGO_SCALE,
                               y + baseline * scale / PANGO_SCALE, scale);
                across += pango_glyph_string_get_width(item->glyphs);
            }
        } while (usable && pango_layout_iter_next_line(iter));
        pango_layout_iter_free(iter);
        if (!usable) return false;

        size_t glyph = 0, cluster = 0;
        for (const Piece& p : pieces) {
            Run& run = follow(cr, p.font, color, ink);
            run.text += p.text;
            run.glyphs.insert(run.glyphs.end(), pieceGlyphs.begin() + glyph,
                              pieceGlyphs.begin() + glyph + p.glyphs);
            run.clusters.insert(run.clusters.end(), pieceClusters.begin() + cluster,
                                pieceClusters.begin() + cluster + p.clusters);
            glyph += p.glyphs;
            cluster += p.clusters;
        }
        return true;
    }

    // One run of a line: its glyphs from its start on the baseline at (x, y), as pango's cairo
    // renderer places them, and the clusters pango gives them.
    bool piece(const char* text, const PangoGlyphItem* item, double x, double y, double scale) {
        const PangoAnalysis& analysis = item->item->analysis;
        if (analysis.level % 2 != 0 || item->y_offset != 0 || item->start_x_offset != 0 ||
            item->end_x_offset != 0 || !PANGO_IS_CAIRO_FONT(analysis.font))
            return false;
        cairo_scaled_font_t* font =
            pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(analysis.font));
        if (!font || cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS) return false;
        font = scaledBy(font, scale);
        if (!font) return false;
        const PangoGlyphString* glyphs = item->glyphs;
        const size_t firstGlyph = pieceGlyphs.size(), firstCluster = pieceClusters.size();
        int along = 0;
        for (int i = 0; i < glyphs->num_glyphs; ++i) {
            const PangoGlyphInfo& info = glyphs->glyphs[i];
            if (info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) return false;  // pango draws a box
            if (info.glyph != PANGO_GLYPH_EMPTY)
                pieceGlyphs.push_back({info.glyph,
                                       x + (along + info.geometry.x_offset) * scale / PANGO_SCALE,
                                       y + info.geometry.y_offset * scale / PANGO_SCALE});
            along += info.geometry.width;
        }
        PangoGlyphItemIter cluster;
        int bytes = 0;
        size_t counted = 0;
        if (pango_glyph_item_iter_init_start(&cluster, const_cast<PangoGlyphItem*>(item), text)) {
            do {
                int count = 0;
                for (int i = cluster.start_glyph; i < cluster.end_glyph; ++i)
                    if (glyphs->glyphs[i].glyph != PANGO_GLYPH_EMPTY) ++count;
                const int length = cluster.end_index - cluster.start_index;
                if (length == 0 && count == 0) continue;
                pieceClusters.push_back({length, count});
                bytes += length;
                counted += static_cast<size_t>(count);
            } while (pango_glyph_item_iter_next_cluster(&cluster));
        }
        if (bytes != item->item->length || counted != pieceGlyphs.size() - firstGlyph) return false;
        pieces.push_back({font, std::string_view(text + item->item->offset, item->item->length),
                          pieceGlyphs.size() - firstGlyph, pieceClusters.size() - firstCluster});
        return true;
    }

    void draw(cairo_t* cr, const TextBox& box) {
        // An empty text (a suppressed zero) shows nothing, not even its underline.
        if (box.width <= 0 || box.height <= 0 || box.text.empty()) return;
        if (drawPlain(cr, box)) return;
        const Fitted fitted = fit(box);
        const Shaped& text = fitted.text;
        const double scale = fitted.scale / PANGO_SCALE;  // layout units to points
        const double textWidth = text.logical.width * scale;
        const double textHeight = text.logical.height * scale;
        double dx = 0;
        if (!fitted.wrapped && !box.wordWrap) {
            // Without a layout width pango aligns the lines only among themselves.
            dx = startOf(box, textWidth);
        } else if (!box.wordWrap) {
            dx = insetOf(box);  // wrapped within the room between the insets
        }
        const double dy = dropOf(box, textHeight);

        const double left = box.x + dx + text.ink.x * scale;
        const double top = box.y + dy + text.ink.y * scale;
        const Area ink{left, top, left + text.ink.width * scale, top + text.ink.height * scale};
        const bool clip = clips(box, ink.left, ink.top, ink.right, ink.bottom);
        const bool scaled = fitted.scale != 1;
        if (!clip && placePlain &&
            queue(cr, text.layout.get(), box.color, box.x + dx, box.y + dy, fitted.scale, ink))
            return;
        flushBelow(cr, ink);
        if (clip) clipTo(cr, box);
        if (scaled) cairo_save(cr);
        setColor(cr, box.color);
        if (scaled) {
            cairo_translate(cr, box.x + dx, box.y + dy);
            cairo_scale(cr, fitted.scale, fitted.scale);
            cairo_move_to(cr, 0, 0);
        } else {
            cairo_move_to(cr, box.x + dx, box.y + dy);
        }
        pango_cairo_show_layout(cr, text.layout.get());
        if (scaled) cairo_restore(cr);
        if (clip) cairo_restore(cr);
        cairo_new_path(cr);
    }
};

// Lines and outlines of one width and colour drawn one after another go to cairo as one path
// stroked once: a form's frames are then one operation rather than one each, and cairo's PDF
// output weighs every operation of a form again on each page that shows it. The path waits in
// the context until something else is drawn there.
struct Painter::Outlines {
    void draw(cairo_t* cr, const Line& line) {
        follow(cr, line.width, line.color);
        cairo_move_to(cr, line.x1, line.y1);
        cairo_line_to(cr, line.x2, line.y2);
    }

    void draw(cairo_t* cr, const Rect& rect) {
        if (rect.width <= 0 || rect.height <= 0) return;
        if (rect.ellipse) {
            // Alone: viewers keep thin straight lines sharp on screen only in paths without
            // curves.
            flush(cr);
            drawEllipse(cr, rect);
            return;
        }
        if (rect.filled) {
            flush(cr);
            cairo_save(cr);
            setColor(cr, rect.fill);
            cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
            cairo_fill(cr);
            cairo_restore(cr);
        }
        if (rect.strokeWidth <= 0) return;
        follow(cr, rect.strokeWidth, rect.stroke);
        cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);  // closed: no caps
    }

    // Strokes the path waiting, if any.
    void flush(cairo_t* cr) {
        if (!waiting_) return;
        waiting_ = false;
        cairo_save(cr);
        setColor(cr, color_);
        cairo_set_line_width(cr, width_);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);  // a frame's lines meet at the corners
        cairo_stroke(cr);
        cairo_restore(cr);
    }

    // Where a line or an outline may leave ink.
    static Area areaOf(const Line& line) {
        const double room = line.width;  // its square caps reach half of it beyond the ends
        return {std::min(line.x1, line.x2) - room, std::min(line.y1, line.y2) - room,
                std::max(line.x1, line.x2) + room, std::max(line.y1, line.y2) + room};
    }
    static Area areaOf(const Rect& rect) {
        const double room = rect.strokeWidth;
        return {rect.x - room, rect.y - room, rect.x + rect.width + room,
                rect.y + rect.height + room};
    }

    void follow(cairo_t* cr, double width, uint32_t color) {
        if (waiting_ && (width != width_ || color != color_)) flush(cr);
        waiting_ = true;
        width_ = width;
        color_ = color;
    }

    static void drawEllipse(cairo_t* cr, const Rect& rect) {
        cairo_save(cr);
        cairo_translate(cr, rect.x + rect.width / 2, rect.y + rect.height / 2);
        cairo_scale(cr, rect.width / 2, rect.height / 2);
        cairo_arc(cr, 0, 0, 1, 0, 2 * G_PI);
        cairo_restore(cr);
        cairo_save(cr);
        if (rect.filled) {
            setColor(cr, rect.fill);
            cairo_fill_preserve(cr);
        }
        if (rect.strokeWidth > 0) {
            setColor(cr, rect.stroke);
            cairo_set_line_width(cr, rect.strokeWidth);
            cairo_stroke(cr);
        }
        cairo_new_path(cr);
        cairo_restore(cr);
    }

    bool waiting_ = false;
    double width_ = 0;
    uint32_t color_ = 0;
};

namespace {

using PictureCache = std::map<const std::vector<unsigned char>*, Surface>;

void draw(cairo_t* cr, const Image& image, PictureCache& cache) {
    if (!image.data) return;
    auto found = cache.find(image.data.get());
    if (found == cache.end()) found = cache.emplace(image.data.get(), decode(image.data)).first;
    const Surface& surface = found->second;
    if (!surface || image.width <= 0 || image.height <= 0) return;
    const double w = cairo_image_surface_get_width(surface.get());
    const double h = cairo_image_surface_get_height(surface.get());
    double sx = image.width / w, sy = image.height / h;
    if (image.keepAspect) sx = sy = std::min(sx, sy);
    double x = image.x, y = image.y;
    if (image.center) {
        x += (image.width - w * sx) / 2;
        y += (image.height - h * sy) / 2;
    }
    cairo_save(cr);
    cairo_rectangle(cr, image.x, image.y, image.width, image.height);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, surface.get(), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace

// The decoded pictures hold on to the template's bytes, so the keys stay valid.
struct Painter::Pictures {
    PictureCache surfaces;
    std::vector<std::shared_ptr<const std::vector<unsigned char>>> owners;
};

// The fixed primitives of the bands, each band's drawn once into a recording: cairo's PDF output
// keeps a recording shown on many pages as one form, so that a form of eighty labels and their
// frames costs every further page one reference instead of all of them written and compressed
// again.
struct Painter::Layers {
    struct Recorded {
        std::string signature;  // what it holds: a band of another template, or whose variables
                                // differ from one run to the next, is told apart
        Surface surface;
    };
    // The latest few of each band, the last used first.
    static constexpr size_t kPerBand = 4;
    std::unordered_map<const void*, std::vector<Recorded>> byBand;

    // The band's recording of these primitives; a new, empty one to be drawn when there is none.
    Recorded& find(const void* band, std::string signature, bool& found) {
        auto& kept = byBand[band];
        const auto match = std::find_if(kept.begin(), kept.end(), [&](const Recorded& recorded) {
            return recorded.signature == signature;
        });
        found = match != kept.end();
        if (found) {
            std::rotate(kept.begin(), match, match + 1);
        } else {
            if (kept.size() == kPerBand) kept.pop_back();
            kept.insert(kept.begin(), Recorded{std::move(signature), nullptr});
        }
        return kept.front();
    }
};

namespace {

const Fixed* fixedOf(const Primitive& item) {
    return std::visit(
        [](const auto& primitive) -> const Fixed* {
            using T = std::decay_t<decltype(primitive)>;
            if constexpr (std::is_same_v<T, Image>) {
                return nullptr;
            } else {
                return primitive.fixed.band ? &primitive.fixed : nullptr;
            }
        },
        item);
}

template <class T>
void appendBytes(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// What a layer's primitives are, each where it stands from the band's origin.
std::string signatureOf(const std::vector<const Primitive*>& items, const Fixed& origin) {
    std::string signature;
    for (const Primitive* item : items) {
        signature += static_cast<char>(item->index());
        std::visit(
            [&](const auto& p) {
                using T = std::decay_t<decltype(p)>;
                if constexpr (std::is_same_v<T, TextBox>) {
                    for (double value :
                         {p.x - origin.x, p.y - origin.y, p.width, p.height, p.sizePt})
                        appendBytes(signature, value);
                    appendBytes(signature, p.color);
                    signature += static_cast<char>(p.bold | p.italic << 1 | p.underline << 2 |
                                                   p.wordWrap << 3 | p.clip << 4);
                    signature += static_cast<char>(static_cast<int>(p.hAlign) << 2 |
                                                   static_cast<int>(p.vAlign));
                    signature += p.family + '\0' + p.text + '\0';
                } else if constexpr (std::is_same_v<T, Line>) {
                    for (double value : {p.x1 - origin.x, p.y1 - origin.y, p.x2 - origin.x,
                                         p.y2 - origin.y, p.width})
                        appendBytes(signature, value);
                    appendBytes(signature, p.color);
                } else if constexpr (std::is_same_v<T, Rect>) {
                    for (double value :
                         {p.x - origin.x, p.y - origin.y, p.width, p.height, p.strokeWidth})
                        appendBytes(signature, value);
                    appendBytes(signature, p.fill);
                    appendBytes(signature, p.stroke);
                    signature += static_cast<char>(p.filled | p.ellipse << 1);
                }
            },
            *item);
    }
    return signature;
}

// Where a layer's primitives may draw, from the band's origin: their boxes with room around them
// for marks above and below, texts drawn past their edges and the width of strokes.
cairo_rectangle_t extentsOf(const std::vector<const Primitive*>& items, const Fixed& origin) {
    double left = 0, top = 0, right = 0, bottom = 0;
    auto cover = [&](double x1, double y1, double x2, double y2) {
        left = std::min({left, x1 - origin.x, x2 - origin.x});
        right = std::max({right, x1 - origin.x, x2 - origin.x});
        top = std::min({top, y1 - origin.y, y2 - origin.y});
        bottom = std::max({bottom, y1 - origin.y, y2 - origin.y});
    };
    for (const Primitive* item : items) {
        if (const auto* line = std::get_if<Line>(item))
            cover(line->x1, line->y1, line->x2, line->y2);
        else if (const auto* box = std::get_if<TextBox>(item))
            cover(box->x, box->y, box->x + box->width, box->y + box->height);
        else if (const auto* rect = std::get_if<Rect>(item))
            cover(rect->x, rect->y, rect->x + rect->width, rect->y + rect->height);
    }
    constexpr double kMargin = 24;
    return {left - kMargin, top - kMargin, right - left + 2 * kMargin, bottom - top + 2 * kMargin};
}

}  // namespace

Painter::Painter(PlainTexts plainTexts)
    : pictures_(std::make_unique<Pictures>()),
      texts_(std::make_unique<Texts>(plainTexts)),
      layers_(std::make_unique<Layers>()) {}
Painter::~Painter() = default;

// A line or an outline joins those waiting; texts waiting where it goes are drawn first.
template <class Shape>
void Painter::drawOutline(cairo_t* cr, const Shape& shape, Outlines& outlines) {
    if (texts_->meets(Outlines::areaOf(shape))) {
        outlines.flush(cr);
        texts_->flush(cr);
    }
    outlines.draw(cr, shape);
}

// The fixed primitives of the band that prints where items[first] stands, from its recording.
void Painter::drawLayer(cairo_t* cr, const LaidOutPage& page, size_t first) {
    const Fixed origin = *fixedOf(page.items[first]);
    std::vector<const Primitive*> items;
    for (size_t i = first; i < page.items.size(); ++i) {
        const Fixed* fixed = fixedOf(page.items[i]);
        if (fixed && *fixed == origin) items.push_back(&page.items[i]);
    }
    bool found = false;
    Layers::Recorded& recorded = layers_->find(origin.band, signatureOf(items, origin), found);
    if (!found) {
        const cairo_rectangle_t extents = extentsOf(items, origin);
        recorded.surface.reset(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents));
        cairo_t* recording = cairo_create(recorded.surface.get());
        cairo_translate(recording, -origin.x, -origin.y);
        Outlines outlines;
        texts_->gatherAll = true;
        for (const Primitive* item : items) {
            std::visit(
                [&](const auto& primitive) {
                    using T = std::decay_t<decltype(primitive)>;
                    if constexpr (std::is_same_v<T, TextBox>) {
                        outlines.flush(recording);
                        texts_->draw(recording, primitive);
                    } else if constexpr (!std::is_same_v<T, Image>) {
                        drawOutline(recording, primitive, outlines);
                    }
                },
                *item);
        }
        texts_->flush(recording);
        texts_->gatherAll = false;
        outlines.flush(recording);
        cairo_destroy(recording);
    }
    cairo_save(cr);
    cairo_set_source_surface(cr, recorded.surface.get(), origin.x, origin.y);
    cairo_paint(cr);
    cairo_restore(cr);
}

void Painter::draw(cairo_t* cr, const LaidOutPage& page) {
    texts_->use(cr);
    // The white paper drawn first: cairo's PDF output then keeps its region of drawn operations
    // one rectangle, instead of merging every text's box into an ever longer list of boxes.
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, 0, page.width, page.height);
    cairo_fill(cr);
    cairo_restore(cr);
    // The bands whose fixed primitives this page has shown: the first of a band's draws them
    // all, where it stands among the page's items.
    std::set<std::tuple<const void*, double, double>> shownLayers;
    Outlines outlines;
    for (size_t i = 0; i < page.items.size(); ++i) {
        const auto& item = page.items[i];
        if (const Fixed* fixed = fixedOf(item)) {
            if (shownLayers.emplace(fixed->band, fixed->x, fixed->y).second) {
                texts_->flush(cr);
                outlines.flush(cr);
                drawLayer(cr, page, i);
            }
            continue;
        }
        std::visit(
            [&](const auto& primitive) {
                using T = std::decay_t<decltype(primitive)>;
                // What is drawn later goes over what was drawn before it.
                if constexpr (std::is_same_v<T, TextBox>) {
                    outlines.flush(cr);
                    texts_->draw(cr, primitive);
                } else if constexpr (std::is_same_v<T, Image>) {
                    texts_->flush(cr);
                    outlines.flush(cr);
                    if (primitive.data && !pictures_->surfaces.contains(primitive.data.get())) {
                        pictures_->owners.push_back(primitive.data);
                    }
                    report::draw(cr, primitive, pictures_->surfaces);
                } else {
                    drawOutline(cr, primitive, outlines);
                }
            },
            item);
    }
    texts_->flush(cr);
    outlines.flush(cr);
}

void drawPage(cairo_t* cr, const LaidOutPage& page) {
    Painter().draw(cr, page);
}

}  // namespace documents::report
