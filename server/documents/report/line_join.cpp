#include "documents/report/line_join.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace documents::report {
namespace {

// Positions closer than this (points) are the same: the layout's sums of pixel sizes differ in
// their last bits.
constexpr double kSame = 1e-3;

long long grid(double value) {
    return std::llround(value / kSame);
}

// A straight horizontal or vertical line as a run along its axis.
struct Run {
    double from, to;
};

// Lines in one line: the same axis, position across it, width and colour, and the same band's
// fixed lines where they are (a band's fixed lines are drawn together, apart from the page's).
using Track = std::tuple<bool, long long, long long, uint32_t, const void*, long long,
                         long long>;  // vertical, across, width, colour, band, its origin

void joinRuns(std::vector<Run>& runs) {
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.from < b.from; });
    std::vector<Run> joined;
    for (const Run& run : runs) {
        if (!joined.empty() && run.from <= joined.back().to + kSame)
            joined.back().to = std::max(joined.back().to, run.to);
        else
            joined.push_back(run);
    }
    runs = std::move(joined);
}

// The lines of items[begin, end) joined and put after the other items of that stretch.
void joinStretch(std::vector<Primitive>& items, size_t begin, size_t end,
                 std::vector<Primitive>& out) {
    std::map<Track, std::pair<std::vector<Run>, Line>> tracks;
    std::vector<Line> slanted;
    for (size_t i = begin; i < end; ++i) {
        const auto* line = std::get_if<Line>(&items[i]);
        if (!line) {
            out.push_back(std::move(items[i]));
            continue;
        }
        const bool vertical = std::abs(line->x1 - line->x2) < kSame;
        const bool horizontal = std::abs(line->y1 - line->y2) < kSame;
        if (vertical == horizontal) {  // slanted, or a dot
            slanted.push_back(*line);
            continue;
        }
        const double across = vertical ? line->x1 : line->y1;
        const double a = vertical ? line->y1 : line->x1, b = vertical ? line->y2 : line->x2;
        auto& track = tracks[{vertical, grid(across), grid(line->width), line->color,
                              line->fixed.band, grid(line->fixed.x), grid(line->fixed.y)}];
        if (track.first.empty()) track.second = *line;
        track.first.push_back({std::min(a, b), std::max(a, b)});
    }
    for (auto& [key, track] : tracks) {
        auto& [runs, model] = track;
        joinRuns(runs);
        const bool vertical = std::get<0>(key);
        for (const Run& run : runs) {
            Line line = model;
            if (vertical) {
                line.y1 = run.from, line.y2 = run.to;
                line.x2 = line.x1;
            } else {
                line.x1 = run.from, line.x2 = run.to;
                line.y2 = line.y1;
            }
            out.emplace_back(line);
        }
    }
    for (const Line& line : slanted) out.emplace_back(line);
}

}  // namespace

void joinLines(std::vector<Primitive>& items) {
    std::vector<Primitive> out;
    out.reserve(items.size());
    size_t begin = 0;
    for (size_t i = 0; i <= items.size(); ++i) {
        const bool barrier = i == items.size() || std::holds_alternative<Rect>(items[i]) ||
                             std::holds_alternative<Image>(items[i]);
        if (!barrier) continue;
        joinStretch(items, begin, i, out);
        if (i < items.size()) out.push_back(std::move(items[i]));
        begin = i + 1;
    }
    items = std::move(out);
}

}  // namespace documents::report
