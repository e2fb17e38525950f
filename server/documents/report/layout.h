#pragma once
// Lays a template out over its data: bands walked row by row, page breaks where a band does not
// fit, every memo's expressions evaluated. The result is plain primitives (page.h) for drawing.
#include <string>
#include <vector>

#include "documents/report/page.h"
#include "documents/report/report.h"

namespace documents::report {

// One report's pages, numbered from 1. Leaves each walked data set's `current` on its last row.
// Throws std::runtime_error when the report would grow beyond kMaxPages pages.
std::vector<LaidOutPage> layOut(const Template& report, ReportData& data);

constexpr int kMaxPages = 10000;

// The installed family that stands for a template's font name.
std::string fontFamily(const std::string& templateFont);

}  // namespace documents::report
