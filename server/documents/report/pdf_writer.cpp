// The PDF file: one cairo PDF surface that every added report's pages go onto.
#include <cairo-pdf.h>

#include <stdexcept>

#include "documents/report/draw.h"
#include "documents/report/layout.h"
#include "documents/report/report.h"

namespace documents {

struct PdfWriter::State {
    std::filesystem::path file;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    report::Painter painter;
    int pages = 0;
    bool finished = false;

    void close() {
        if (finished) return;
        finished = true;
        cairo_destroy(cr);
        cairo_surface_finish(surface);
    }
};

PdfWriter::PdfWriter(const std::filesystem::path& file) : state_(std::make_unique<State>()) {
    state_->file = file;
    // A4 until the first page says otherwise; every page sets its own size.
    state_->surface = cairo_pdf_surface_create(file.c_str(), 595.28, 841.89);
    cairo_pdf_surface_set_metadata(state_->surface, CAIRO_PDF_METADATA_CREATOR, "salary");
    state_->cr = cairo_create(state_->surface);
}

PdfWriter::~PdfWriter() {
    state_->close();
    cairo_surface_destroy(state_->surface);
}

void PdfWriter::add(const Template& report, ReportData& data, const PageDrawn& pageDrawn) {
    if (state_->finished) throw std::logic_error("The PDF file is already finished");
    // Each page drawn as soon as it is laid out and then let go.
    report::layOut(report, data, [&](report::LaidOutPage&& page, int number, int total) {
        cairo_pdf_surface_set_size(state_->surface, page.width, page.height);
        state_->painter.draw(state_->cr, page);
        cairo_show_page(state_->cr);
        ++state_->pages;
        if (pageDrawn) pageDrawn(number, total);
    });
}

int PdfWriter::pages() const {
    return state_->pages;
}

void PdfWriter::finish() {
    const cairo_status_t drawing = cairo_status(state_->cr);
    state_->close();
    const cairo_status_t status = cairo_surface_status(state_->surface);
    if (drawing != CAIRO_STATUS_SUCCESS || status != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error(
            "Cannot write the PDF file " + state_->file.string() + ": " +
            cairo_status_to_string(status != CAIRO_STATUS_SUCCESS ? status : drawing));
    }
}

}  // namespace documents
