#include "bench/bare_pdf.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <variant>

namespace bench {
namespace {

using namespace documents::report;

void color(cairo_t* cr, uint32_t rgb) {
    cairo_set_source_rgb(cr, (rgb >> 16 & 0xFF) / 255.0, (rgb >> 8 & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0);
}

// The least a drawing must do: each font made once, each repeated text shaped
// once, nothing for an empty text and a clip only where the ink leaves the box.
struct Texts {
    PangoContext* context;
    std::map<std::string, PangoFontDescription*> fonts;
    struct Shaped {
        PangoLayout* layout;
        PangoRectangle ink, logical;
    };
    std::unordered_map<std::string, Shaped> shaped;

    explicit Texts(PangoContext* c) : context(c) {}
    Texts(const Texts&) = delete;
    Texts& operator=(const Texts&) = delete;
    ~Texts() {
        for (auto& [key, s] : shaped) g_object_unref(s.layout);
        for (auto& [key, font] : fonts) pango_font_description_free(font);
    }

    const Shaped& shape(const TextBox& box) {
        std::string fontKey = box.family + '\0' + std::to_string(box.sizePt) +
                              (box.bold ? "b" : "") + (box.italic ? "i" : "");
        std::string key = fontKey + '\0' + std::to_string(box.wordWrap ? box.width : -1) +
                          char('0' + int(box.hAlign)) + '\0' + box.text;
        if (auto found = shaped.find(key); found != shaped.end()) return found->second;
        PangoFontDescription*& font = fonts[fontKey];
        if (!font) {
            font = pango_font_description_new();
            pango_font_description_set_family(font, box.family.c_str());
            pango_font_description_set_absolute_size(font, box.sizePt * PANGO_SCALE);
            pango_font_description_set_weight(font,
                                              box.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
            pango_font_description_set_style(font,
                                             box.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        }
        PangoLayout* layout = pango_layout_new(context);
        pango_layout_set_font_description(layout, font);
        pango_layout_set_text(layout, box.text.c_str(), static_cast<int>(box.text.size()));
        if (box.wordWrap) {
            pango_layout_set_width(layout, static_cast<int>(box.width * PANGO_SCALE));
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        }
        pango_layout_set_alignment(layout,
                                   box.hAlign == TextBox::HAlign::Center  ? PANGO_ALIGN_CENTER
                                   : box.hAlign == TextBox::HAlign::Right ? PANGO_ALIGN_RIGHT
                                                                          : PANGO_ALIGN_LEFT);
        Shaped& s = shaped[key];
        s.layout = layout;
        pango_layout_get_extents(layout, &s.ink, &s.logical);
        return s;
    }
};

void text(cairo_t* cr, Texts& texts, const TextBox& box) {
    if (box.width <= 0 || box.height <= 0 || box.text.empty()) return;
    const auto& s = texts.shape(box);
    const double height = s.logical.height / double(PANGO_SCALE);
    const double dy = box.vAlign == TextBox::VAlign::Center   ? (box.height - height) / 2
                      : box.vAlign == TextBox::VAlign::Bottom ? box.height - height
                                                              : 0;
    const double left = box.x + s.ink.x / double(PANGO_SCALE);
    const double top = box.y + dy + s.ink.y / double(PANGO_SCALE);
    const bool clip =
        box.clip && (left < box.x - 2 || top < box.y - 2 ||
                     left + s.ink.width / double(PANGO_SCALE) > box.x + box.width + 2 ||
                     top + s.ink.height / double(PANGO_SCALE) > box.y + box.height + 2);
    if (clip) {
        cairo_save(cr);
        cairo_rectangle(cr, box.x - 2, box.y - 2, box.width + 4, box.height + 4);
        cairo_clip(cr);
    }
    color(cr, box.color);
    cairo_move_to(cr, box.x, box.y + dy);
    pango_cairo_show_layout(cr, s.layout);
    if (clip) cairo_restore(cr);
    cairo_new_path(cr);
}

void line(cairo_t* cr, const Line& line) {
    color(cr, line.color);
    cairo_set_line_width(cr, line.width);
    cairo_move_to(cr, line.x1, line.y1);
    cairo_line_to(cr, line.x2, line.y2);
    cairo_stroke(cr);
}

void rect(cairo_t* cr, const Rect& rect) {
    if (rect.width <= 0 || rect.height <= 0) return;
    cairo_save(cr);
    if (rect.ellipse) {
        cairo_translate(cr, rect.x + rect.width / 2, rect.y + rect.height / 2);
        cairo_scale(cr, rect.width / 2, rect.height / 2);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_save(cr);
    } else {
        cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    }
    if (rect.filled) {
        color(cr, rect.fill);
        cairo_fill_preserve(cr);
    }
    if (rect.strokeWidth > 0) {
        color(cr, rect.stroke);
        cairo_set_line_width(cr, rect.strokeWidth);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
    cairo_restore(cr);
}

struct PngReading {
    const std::vector<unsigned char>* bytes;
    size_t at = 0;
};

// PNG pictures only: the documents timed here hold none of the office's JPEG
// photos.
void image(cairo_t* cr, const Image& image) {
    if (!image.data || image.data->empty() || (*image.data)[0] != 0x89) return;
    PngReading reading{image.data.get()};
    cairo_surface_t* picture = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* out, unsigned int length) {
            auto* r = static_cast<PngReading*>(closure);
            if (r->bytes->size() - r->at < length) return CAIRO_STATUS_READ_ERROR;
            std::memcpy(out, r->bytes->data() + r->at, length);
            r->at += length;
            return CAIRO_STATUS_SUCCESS;
        },
        &reading);
    const double w = cairo_image_surface_get_width(picture);
    const double h = cairo_image_surface_get_height(picture);
    if (w > 0 && h > 0) {
        double sx = image.width / w, sy = image.height / h;
        if (image.keepAspect) sx = sy = std::min(sx, sy);
        cairo_save(cr);
        cairo_translate(cr, image.x, image.y);
        cairo_scale(cr, sx, sy);
        cairo_set_source_surface(cr, picture, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_surface_destroy(picture);
}

}  // namespace

size_t drawBarePdf(const std::vector<LaidOutPage>& pages, const std::filesystem::path& file) {
    cairo_surface_t* surface = cairo_pdf_surface_create(file.c_str(), 595, 842);
    cairo_t* cr = cairo_create(surface);
    PangoContext* context = pango_cairo_create_context(cr);
    auto texts = std::make_unique<Texts>(context);
    for (const auto& page : pages) {
        cairo_pdf_surface_set_size(surface, page.width, page.height);
        // The white paper first, as the engine draws it: cairo's region of drawn operations
        // stays one rectangle.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, 0, 0, page.width, page.height);
        cairo_fill(cr);
        for (const auto& item : page.items)
            std::visit(
                [&](const auto& primitive) {
                    using T = std::decay_t<decltype(primitive)>;
                    if constexpr (std::is_same_v<T, TextBox>)
                        text(cr, *texts, primitive);
                    else if constexpr (std::is_same_v<T, Line>)
                        line(cr, primitive);
                    else if constexpr (std::is_same_v<T, Rect>)
                        rect(cr, primitive);
                    else
                        image(cr, primitive);
                },
                item);
        cairo_show_page(cr);
    }
    texts.reset();
    g_object_unref(context);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return std::filesystem::file_size(file);
}

}  // namespace bench
