#pragma once
// Paints laid-out pages with cairo and pango; the context's user space is in points.
#include <cairo.h>

#include "documents/report/page.h"

namespace documents::report {

void drawPage(cairo_t* cr, const LaidOutPage& page);

}  // namespace documents::report
