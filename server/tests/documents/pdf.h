#pragma once
// Reads back the PDF files that the engine writes, through poppler's command-line tools.
#include <cstdio>
#include <filesystem>
#include <string>

namespace test {

inline std::string run(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    size_t read;
    while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, read);
    pclose(pipe);
    return output;
}

// The text of every page as `pdftotext -layout` sets it out; pages end with a form feed.
inline std::string pdfText(const std::filesystem::path& file) {
    return run("pdftotext -layout '" + file.string() + "' - 2>/dev/null");
}

struct PdfInfo {
    int pages = 0;
    double width = 0, height = 0;  // points, of the first page
    std::string fonts;             // `pdffonts` output
};

inline PdfInfo pdfInfo(const std::filesystem::path& file) {
    PdfInfo info;
    const std::string text = run("pdfinfo '" + file.string() + "' 2>/dev/null");
    if (const auto at = text.find("Pages:"); at != std::string::npos) {
        info.pages = std::stoi(text.substr(at + 6));
    }
    if (const auto at = text.find("Page size:"); at != std::string::npos) {
        std::sscanf(text.c_str() + at, "Page size: %lf x %lf", &info.width, &info.height);
    }
    info.fonts = run("pdffonts '" + file.string() + "' 2>/dev/null");
    return info;
}

}  // namespace test
