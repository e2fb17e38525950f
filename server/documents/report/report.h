#pragma once
// The report engine: reads a report-definition template (.fr3 XML) and draws it as PDF pages
// with cairo and pango, filled from named data sets and variables. A template is data only:
// nothing in it can run code, read files or reach the network.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "db/value.h"

namespace documents {

// A template that cannot be read: not XML, not a report, or beyond the reader's limits.
struct TemplateError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One data set as a template sees it, read completely before the run.
struct DataSet {
    std::vector<std::string> fields;           // the names offered to templates, in order
    std::vector<std::vector<db::Value>> rows;  // one value per field
    std::size_t current = 0;                   // the row that a field outside any band reads
    // A detail follows its master: while the master's band stands on a row, only the rows
    // whose `linkField` equals that row's `linkField` are walked. No master: no link.
    std::string master;
    std::string linkField;
};

struct ReportData {
    std::map<std::string, DataSet> dataSets;  // by name, e.g. "frxDBDataset1"
    // Names that the engine does not know itself, compared exactly; nullopt: no value.
    std::function<std::optional<std::string>(const std::string& name)> variable;
    db::DateTime runTime;  // what [Date] and [Time] show
};

class Template {
  public:
    // Throws TemplateError; a missing file is an error too (callers check first).
    static Template read(const std::filesystem::path& file);
    static Template parse(std::string_view xml);

    Template(Template&&) noexcept;
    Template& operator=(Template&&) noexcept;
    ~Template();

    // Element kinds that the template holds but the engine does not draw, each named once.
    const std::vector<std::string>& skippedElements() const;

    struct Model;
    const Model& model() const { return *model_; }

  private:
    explicit Template(std::unique_ptr<Model> model);
    std::unique_ptr<Model> model_;
};

// Draws reports one after another into one PDF file; each report numbers its own pages.
class PdfWriter {
  public:
    explicit PdfWriter(const std::filesystem::path& file);
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    // Walks the data sets and leaves each walked set's `current` on the row where its walk ended.
    // `pageDrawn` hears of each page drawn: how many of the report's pages so far, of how many
    // (0 when the report does not count its pages).
    using PageDrawn = std::function<void(int drawn, int pages)>;
    void add(const Template& report, ReportData& data, const PageDrawn& pageDrawn = {});
    // Adds the report `runs` times, each over a copy of `data` as `prepare(run, copy)` leaves
    // it: the next runs are laid out on another thread while those before are drawn, so
    // `prepare` may read what the caller holds but change nothing else. `added` hears, on the
    // caller's thread, of each run drawn.
    using Prepare = std::function<void(size_t run, ReportData& data)>;
    void addEach(const Template& report, const ReportData& data, size_t runs,
                 const Prepare& prepare, const std::function<void(size_t run)>& added = {});
    int pages() const;
    // Throws std::runtime_error when the file cannot be written.
    void finish();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace documents
