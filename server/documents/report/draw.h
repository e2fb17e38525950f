#pragma once
// Paints laid-out pages with cairo and pango; the context's user space is in points.
#include <cairo.h>

#include <memory>

#include "documents/report/page.h"

namespace documents::report {

// How texts are drawn: those of digits and signs from glyphs placed one after another, and every
// text gathered with others into runs of glyphs (the default); or each text shaped and drawn by
// pango on its own (to compare the two).
enum class PlainTexts { Placed, Shaped };

// Keeps each picture decoded once, so that a picture on many pages is stored once in the PDF,
// and each font and repeated text made once.
class Painter {
  public:
    explicit Painter(PlainTexts plainTexts = PlainTexts::Placed);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;
    void draw(cairo_t* cr, const LaidOutPage& page);

  private:
    struct Pictures;
    struct Texts;
    struct Layers;
    struct Outlines;
    void drawLayer(cairo_t* cr, const LaidOutPage& page, size_t first);
    template <class Shape>
    void drawOutline(cairo_t* cr, const Shape& shape, Outlines& outlines);
    std::unique_ptr<Pictures> pictures_;
    std::unique_ptr<Texts> texts_;
    std::unique_ptr<Layers> layers_;
};

// One page without a painter of its own pictures.
void drawPage(cairo_t* cr, const LaidOutPage& page);

}  // namespace documents::report
