#pragma once
// The drawing a PDF document cannot avoid: laid-out pages replayed straight through cairo and
// pango, written here and not through the report engine's drawer.
#include <cstddef>
#include <filesystem>
#include <vector>

#include "documents/report/page.h"

namespace bench {

// Draws the pages into a PDF file; gives its size in bytes.
size_t drawBarePdf(const std::vector<documents::report::LaidOutPage>& pages,
                   const std::filesystem::path& file);

}  // namespace bench
