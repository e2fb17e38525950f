#pragma once
// A laid-out page drawn to PDF and rendered back to grey pixels with poppler, to compare how two
// drawings of one page look.
#include <cairo-pdf.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "documents/pdf.h"
#include "documents/report/draw.h"

namespace test {

inline std::filesystem::path drawnPdf(
    const documents::report::LaidOutPage& page, const std::filesystem::path& folder,
    const std::string& name,
    documents::report::PlainTexts plain = documents::report::PlainTexts::Placed) {
    const auto pdf = folder / (name + ".pdf");
    cairo_surface_t* surface = cairo_pdf_surface_create(pdf.c_str(), page.width, page.height);
    cairo_t* cr = cairo_create(surface);
    documents::report::Painter(plain).draw(cr, page);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return pdf;
}

// The page's grey pixels at 100 dpi (a PGM file's bytes).
inline std::string rendered(
    const documents::report::LaidOutPage& page, const std::filesystem::path& folder,
    const std::string& name,
    documents::report::PlainTexts plain = documents::report::PlainTexts::Placed) {
    const auto pdf = drawnPdf(page, folder, name, plain);
    run("pdftoppm -gray -r 100 -singlefile '" + pdf.string() + "' '" + (folder / name).string() +
        "'");
    std::ifstream file(folder / (name + ".pgm"), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// How many pixels of two renderings of the same size differ by more than a quarter of the grey
// scale.
inline size_t differingPixels(const std::string& a, const std::string& b) {
    size_t differing = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i])) > 64)
            ++differing;
    }
    return differing;
}

}  // namespace test
