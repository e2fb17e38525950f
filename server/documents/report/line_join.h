#pragma once
// Frame lines as a page needs them: every memo strokes its own sides, so neighbouring cells
// draw the same edge twice and a column's edge comes in one piece per row. Joined, a table's
// page holds a few dozen lines instead of a thousand or more.
#include <vector>

#include "documents/report/page.h"

namespace documents::report {

// Drops repeated lines and joins horizontal and vertical ones of the same width and colour that
// touch or overlap in line, a band's fixed lines among themselves. Lines move behind the texts
// that follow them, but never across a rectangle or image, so that whatever covered a line
// still does.
void joinLines(std::vector<Primitive>& items);

}  // namespace documents::report
