#pragma once
// Lays a template out over its data: bands walked row by row, page breaks where a band does not
// fit, every memo's expressions evaluated. The result is plain primitives (page.h) for drawing.
#include <functional>
#include <string>
#include <vector>

#include "documents/report/page.h"
#include "documents/report/report.h"

namespace documents::report {

// One report's pages, numbered from 1, each handed on as soon as it is laid out, with its
// number and the report's page count (0 when the template never prints it, so it was not
// counted). Leaves each walked data set's `current` on its last row. Throws std::runtime_error
// when the report would grow beyond kMaxPages pages or kMaxBands printed bands (subreports inside
// data bands multiply).
using PageSink = std::function<void(LaidOutPage&& page, int number, int total)>;
void layOut(const Template& report, ReportData& data, const PageSink& sink);

// Every page at once, for looking at them side by side.
std::vector<LaidOutPage> layOut(const Template& report, ReportData& data);

constexpr int kMaxPages = 10000;
constexpr long kMaxBands = 2'000'000;

// The installed family that stands for a template's font name.
std::string fontFamily(const std::string& templateFont);

}  // namespace documents::report
