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
    // Plain texts of one font and colour drawn one after another, at full size and unclipped,
    // go to cairo as one run of glyphs: a page's figures are then a few operations rather than
    // thousands, which is most of what cairo spends writing them.
    struct Run {
        cairo_scaled_font_t* font = nullptr;
        uint32_t color = 0;
        std::string text;
        std::vector<cairo_glyph_t> glyphs;
    } run;

    ~Texts() { reset(); }

    void reset() {
        run = {};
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
        const bool clip =
            clips(box, x, inkTop, x + width * scale, inkTop + glyphs->inkHeight() * scale);
        if (!clip && scale == 1) {
            if (run.font != glyphs->scaledFont() || run.color != box.color) flush(cr);
            run.font = glyphs->scaledFont();
            run.color = box.color;
            run.text += box.text;
            for (const auto& glyph : placed)
                run.glyphs.push_back(
                    {glyph.index, x + glyph.x, top + glyphs->baseline() + glyph.y});
            return true;
        }
        flush(cr);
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

    // Draws the run of plain texts waiting, if any.
    void flush(cairo_t* cr) {
        if (run.glyphs.empty()) return;
        cairo_save(cr);
        setColor(cr, run.color);
        // One glyph for each character (one byte each): the PDF's text reads back as typed.
        clusters.assign(run.glyphs.size(), cairo_text_cluster_t{1, 1});
        cairo_set_scaled_font(cr, run.font);
        cairo_show_text_glyphs(cr, run.text.data(), static_cast<int>(run.text.size()),
                               run.glyphs.data(), static_cast<int>(run.glyphs.size()),
                               clusters.data(), static_cast<int>(clusters.size()),
                               cairo_text_cluster_flags_t{});
        cairo_restore(cr);
        cairo_new_path(cr);
        run.text.clear();
        run.glyphs.clear();
    }

    void draw(cairo_t* cr, const TextBox& box) {
        // An empty text (a suppressed zero) shows nothing, not even its underline.
        if (box.width <= 0 || box.height <= 0 || box.text.empty()) return;
        if (drawPlain(cr, box)) return;
        flush(cr);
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
        const bool clip =
            clips(box, left, top, left + text.ink.width * scale, top + text.ink.height * scale);
        const bool scaled = fitted.scale != 1;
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

namespace {

void draw(cairo_t* cr, const Line& line) {
    cairo_save(cr);
    setColor(cr, line.color);
    cairo_set_line_width(cr, line.width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_move_to(cr, line.x1, line.y1);
    cairo_line_to(cr, line.x2, line.y2);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void draw(cairo_t* cr, const Rect& rect) {
    if (rect.width <= 0 || rect.height <= 0) return;
    cairo_save(cr);
    if (rect.ellipse) {
        cairo_translate(cr, rect.x + rect.width / 2, rect.y + rect.height / 2);
        cairo_scale(cr, rect.width / 2, rect.height / 2);
        cairo_arc(cr, 0, 0, 1, 0, 2 * G_PI);
        cairo_restore(cr);
        cairo_save(cr);
    } else {
        cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    }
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
        for (const Primitive* item : items) {
            std::visit(
                [&](const auto& primitive) {
                    using T = std::decay_t<decltype(primitive)>;
                    if constexpr (std::is_same_v<T, TextBox>) {
                        texts_->draw(recording, primitive);
                    } else {
                        texts_->flush(recording);
                        if constexpr (!std::is_same_v<T, Image>) report::draw(recording, primitive);
                    }
                },
                *item);
        }
        texts_->flush(recording);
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
    for (size_t i = 0; i < page.items.size(); ++i) {
        const auto& item = page.items[i];
        if (const Fixed* fixed = fixedOf(item)) {
            if (shownLayers.emplace(fixed->band, fixed->x, fixed->y).second) {
                texts_->flush(cr);
                drawLayer(cr, page, i);
            }
            continue;
        }
        std::visit(
            [&](const auto& primitive) {
                using T = std::decay_t<decltype(primitive)>;
                if constexpr (std::is_same_v<T, TextBox>) {
                    texts_->draw(cr, primitive);
                    return;
                } else {
                    texts_->flush(cr);  // what is drawn later goes over the texts before it
                }
                if constexpr (std::is_same_v<T, Image>) {
                    if (primitive.data && !pictures_->surfaces.contains(primitive.data.get())) {
                        pictures_->owners.push_back(primitive.data);
                    }
                    report::draw(cr, primitive, pictures_->surfaces);
                } else if constexpr (!std::is_same_v<T, TextBox>) {
                    report::draw(cr, primitive);
                }
            },
            item);
    }
    texts_->flush(cr);
}

void drawPage(cairo_t* cr, const LaidOutPage& page) {
    Painter().draw(cr, page);
}

}  // namespace documents::report
