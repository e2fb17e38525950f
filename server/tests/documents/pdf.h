#pragma once
// Reads back the PDF files that the engine writes, through poppler's command-line tools.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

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

// pdftotext sets Thai clusters apart now and then ("บุค ลากร"): compare without blanks.
inline std::string squeezed(const std::string& text) {
    std::string result;
    for (const char c : text) {
        if (c != ' ' && c != '\n' && c != '\f') result += c;
    }
    return result;
}

inline bool hasText(const std::string& pdfText, const std::string& expected) {
    return squeezed(pdfText).find(squeezed(expected)) != std::string::npos;
}

struct PageSize {
    double width = 0, height = 0;  // points
};

struct PdfInfo {
    int pages = 0;
    std::vector<PageSize> sizes;  // of every page
    std::string fonts;            // `pdffonts` output
    std::string images;           // `pdfimages -list` output
};

inline PdfInfo pdfInfo(const std::filesystem::path& file) {
    PdfInfo info;
    const std::string quoted = "'" + file.string() + "'";
    const std::string text = run("pdfinfo -f 1 -l 100000 " + quoted + " 2>/dev/null");
    if (const auto at = text.find("Pages:"); at != std::string::npos) {
        info.pages = std::stoi(text.substr(at + 6));
    }
    for (auto at = text.find("Page "); at != std::string::npos; at = text.find("Page ", at + 1)) {
        int page = 0;
        PageSize size;
        if (std::sscanf(text.c_str() + at, "Page %d size: %lf x %lf", &page, &size.width,
                        &size.height) == 3) {
            info.sizes.push_back(size);
        }
    }
    info.fonts = run("pdffonts " + quoted + " 2>/dev/null");
    info.images = run("pdfimages -list " + quoted + " 2>/dev/null");
    return info;
}

// The text of each page on its own.
inline std::vector<std::string> pdfPages(const std::filesystem::path& file) {
    std::vector<std::string> pages;
    const std::string text = pdfText(file);
    size_t start = 0;
    for (size_t at = text.find('\f'); at != std::string::npos; at = text.find('\f', start)) {
        pages.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    return pages;
}

// One word of a page as `pdftotext -bbox` finds it, in points from the page's top left.
struct Word {
    int page = 0;  // from 0
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::string text;
};

inline std::vector<Word> pdfWords(const std::filesystem::path& file) {
    std::vector<Word> words;
    const std::string html = run("pdftotext -bbox '" + file.string() + "' - 2>/dev/null");
    int page = -1;
    for (size_t at = 0; (at = html.find('<', at)) != std::string::npos; ++at) {
        if (html.compare(at, 6, "<page ") == 0) ++page;
        if (html.compare(at, 6, "<word ") != 0) continue;
        Word word;
        word.page = page;
        if (std::sscanf(html.c_str() + at,
                        "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">", &word.xMin,
                        &word.yMin, &word.xMax, &word.yMax) != 4) {
            continue;
        }
        const size_t start = html.find('>', at) + 1, end = html.find("</word>", start);
        for (size_t i = start; i < end; ++i) {  // the five entities pdftotext writes
            static const std::pair<const char*, char> entities[] = {
                {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
            bool replaced = false;
            for (const auto& [entity, c] : entities) {
                if (html.compare(i, std::strlen(entity), entity) == 0) {
                    word.text += c;
                    i += std::strlen(entity) - 1;
                    replaced = true;
                    break;
                }
            }
            if (!replaced) word.text += html[i];
        }
        words.push_back(std::move(word));
    }
    return words;
}

}  // namespace test
