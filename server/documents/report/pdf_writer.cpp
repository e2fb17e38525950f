// The PDF file: one cairo PDF surface that every added report's pages go onto.
#include <cairo-pdf.h>

#include <algorithm>
#include <future>
#include <stdexcept>
#include <vector>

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

    void draw(const report::LaidOutPage& page) {
        cairo_pdf_surface_set_size(surface, page.width, page.height);
        painter.draw(cr, page);
        cairo_show_page(cr);
        ++pages;
    }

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
        state_->draw(page);
        if (pageDrawn) pageDrawn(number, total);
    });
}

void PdfWriter::addEach(const Template& report, const ReportData& data, size_t runs,
                        const Prepare& prepare, const std::function<void(size_t run)>& added) {
    if (state_->finished) throw std::logic_error("The PDF file is already finished");
    // A few runs at a time: a thread for each would cost more than a short run's layout.
    constexpr size_t kBatch = 16;
    struct Batch {
        std::vector<report::LaidOutPage> pages;
        std::vector<size_t> ends;  // where each run's pages end
    };
    ReportData copy = data;  // outlives the thread that lays out into it
    auto layOutBatch = [&](size_t first) {
        Batch batch;
        for (size_t run = first; run < std::min(first + kBatch, runs); ++run) {
            prepare(run, copy);
            report::layOut(report, copy, [&](report::LaidOutPage&& page, int, int) {
                batch.pages.push_back(std::move(page));
            });
            batch.ends.push_back(batch.pages.size());
        }
        return batch;
    };
    std::future<Batch> next;
    if (runs > 0) next = std::async(std::launch::async, layOutBatch, 0);
    for (size_t first = 0; first < runs; first += kBatch) {
        const Batch batch = next.get();
        if (first + kBatch < runs)
            next = std::async(std::launch::async, layOutBatch, first + kBatch);
        size_t page = 0;
        for (size_t run = 0; run < batch.ends.size(); ++run) {
            for (; page < batch.ends[run]; ++page) state_->draw(batch.pages[page]);
            if (added) added(first + run);
        }
    }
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
