#include "documents/report/draw.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstring>
#include <memory>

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

void draw(cairo_t* cr, PangoContext* context, const TextBox& box) {
    if (box.width <= 0 || box.height <= 0) return;
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, box.family.c_str());
    pango_font_description_set_absolute_size(font, box.sizePt * PANGO_SCALE);
    pango_font_description_set_weight(font, box.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(font, box.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    if (box.underline) {
        PangoAttrList* attributes = pango_attr_list_new();
        pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);
    }
    pango_layout_set_text(layout, box.text.c_str(), static_cast<int>(box.text.size()));
    if (box.wordWrap) {
        pango_layout_set_width(layout, static_cast<int>(box.width * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    PangoAlignment alignment = PANGO_ALIGN_LEFT;
    if (box.hAlign == TextBox::HAlign::Center) alignment = PANGO_ALIGN_CENTER;
    if (box.hAlign == TextBox::HAlign::Right) alignment = PANGO_ALIGN_RIGHT;
    pango_layout_set_alignment(layout, alignment);
    pango_layout_set_justify(layout, box.hAlign == TextBox::HAlign::Justify);

    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    const double textWidth = logical.width / double(PANGO_SCALE);
    const double textHeight = logical.height / double(PANGO_SCALE);
    double dx = 0, dy = 0;
    if (!box.wordWrap) {
        // Without a layout width pango aligns the lines only among themselves.
        if (box.hAlign == TextBox::HAlign::Center) dx = (box.width - textWidth) / 2;
        if (box.hAlign == TextBox::HAlign::Right) dx = box.width - textWidth;
    }
    if (box.vAlign == TextBox::VAlign::Center) dy = (box.height - textHeight) / 2;
    if (box.vAlign == TextBox::VAlign::Bottom) dy = box.height - textHeight;

    cairo_save(cr);
    // Marks above and below Thai letters may reach past the box; the memo's own edge clips.
    if (box.clip) {
        cairo_rectangle(cr, box.x - 2, box.y - 2, box.width + 4, box.height + 4);
        cairo_clip(cr);
    }
    setColor(cr, box.color);
    cairo_move_to(cr, box.x + dx, box.y + dy);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
    g_object_unref(layout);
}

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

void draw(cairo_t* cr, const Image& image) {
    const Surface surface = decode(image.data);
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

void drawPage(cairo_t* cr, const LaidOutPage& page) {
    PangoContext* context = pango_cairo_create_context(cr);
    for (const auto& item : page.items) {
        std::visit(
            [&](const auto& primitive) {
                using T = std::decay_t<decltype(primitive)>;
                if constexpr (std::is_same_v<T, TextBox>) {
                    draw(cr, context, primitive);
                } else {
                    draw(cr, primitive);
                }
            },
            item);
    }
    g_object_unref(context);
}

}  // namespace documents::report
