// The PDF file: one cairo PDF surface that every added report's pages go onto.
#include <cairo-pdf.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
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

namespace {

// The laid-out pages of a few runs, and where each run's pages end.
struct Batch {
    std::vector<report::LaidOutPage> pages;
    std::vector<size_t> ends;
};

// Batches laid out one after another by a thread of their own, at most two waiting: one thread
// for the whole print, so that what it allocates stays in one of the allocator's arenas rather
// than spread over a new one for each batch.
class BatchMaker {
  public:
    explicit BatchMaker(size_t batches, std::function<Batch(size_t batch)> make)
        : thread_([this, batches, make = std::move(make)] { run(batches, make); }) {}
    ~BatchMaker() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    BatchMaker(const BatchMaker&) = delete;
    BatchMaker& operator=(const BatchMaker&) = delete;

    // The next batch; what the thread threw instead, once the batches before are taken.
    Batch next() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !ready_.empty() || ended_; });
        if (ready_.empty()) std::rethrow_exception(failure_);
        Batch batch = std::move(ready_.front());
        ready_.pop_front();
        changed_.notify_all();
        return batch;
    }

  private:
    void run(size_t batches, const std::function<Batch(size_t)>& make) {
        try {
            for (size_t i = 0; i < batches; ++i) {
                Batch batch = make(i);
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return ready_.size() < 2 || stop_; });
                if (stop_) break;
                ready_.push_back(std::move(batch));
                changed_.notify_all();
            }
        } catch (...) {
            std::lock_guard lock(mutex_);
            failure_ = std::current_exception();
        }
        std::lock_guard lock(mutex_);
        if (!failure_ && ready_.empty())
            failure_ = std::make_exception_ptr(std::logic_error("No batch left"));
        ended_ = true;
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Batch> ready_;
    std::exception_ptr failure_;
    bool stop_ = false, ended_ = false;
    std::thread thread_;  // last: it starts once the rest is made
};

}  // namespace

void PdfWriter::addEach(const Template& report, const ReportData& data, size_t runs,
                        const Prepare& prepare, const std::function<void(size_t run)>& added) {
    if (state_->finished) throw std::logic_error("The PDF file is already finished");
    if (runs == 0) return;
    // A few runs at a time, handed over together.
    constexpr size_t kBatch = 16;
    ReportData copy = data;  // outlives the thread that lays out into it
    BatchMaker maker((runs + kBatch - 1) / kBatch, [&](size_t batch) {
        Batch made;
        for (size_t run = batch * kBatch; run < std::min((batch + 1) * kBatch, runs); ++run) {
            prepare(run, copy);
            report::layOut(report, copy, [&](report::LaidOutPage&& page, int, int) {
                made.pages.push_back(std::move(page));
            });
            made.ends.push_back(made.pages.size());
        }
        return made;
    });
    for (size_t first = 0; first < runs; first += kBatch) {
        const Batch batch = maker.next();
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
