#pragma once
// Workbooks for the import's tests: written as a spreadsheet program would (libxlsxwriter), or
// put together part by part for the shapes and faults that no writer makes.
#include <xlsxwriter.h>
#include <zip.h>

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace test {

using Cells = std::vector<std::vector<std::string>>;

inline std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every non-empty cell as a text cell, row 0 at A1.
inline std::string writtenWorkbook(const Cells& rows) {
    TempFolder folder;
    std::string path = (folder.path() / "book.xlsx").string();
    lxw_workbook* workbook = workbook_new(path.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].empty())
                worksheet_write_string(sheet, r, c, rows[r][c].c_str(), nullptr);
    if (workbook_close(workbook) != LXW_NO_ERROR) throw std::runtime_error("workbook not written");
    return fileBytes(path);
}

// A zip of the given parts, by name.
inline std::string zipOf(const std::map<std::string, std::string>& parts) {
    TempFolder folder;
    std::string path = (folder.path() / "parts.zip").string();
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("zip not made");
    for (const auto& [name, text] : parts) {
        zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0)
            throw std::runtime_error("zip part not added");
    }
    if (zip_close(archive) != 0) throw std::runtime_error("zip not written");
    return fileBytes(path);
}

// A zip of the given parts, made in memory.
inline std::string zipInMemory(const std::map<std::string, std::string>& parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = memory ? zip_open_from_source(memory, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        if (memory) zip_source_free(memory);
        throw std::runtime_error("zip not made");
    }
    zip_source_keep(memory);  // its bytes are read back once the archive is closed
    for (const auto& [name, text] : parts) {
        zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0)
            throw std::runtime_error("zip part not added");
    }
    if (zip_close(archive) != 0) throw std::runtime_error("zip not written");
    zip_stat_t info;
    zip_stat_init(&info);
    std::string bytes;
    if (zip_source_stat(memory, &info) == 0 && zip_source_open(memory) == 0) {
        bytes.resize(info.size);
        if (zip_source_read(memory, bytes.data(), bytes.size()) != zip_int64_t(bytes.size()))
            bytes.clear();
        zip_source_close(memory);
    }
    zip_source_free(memory);
    if (bytes.empty()) throw std::runtime_error("zip not read back");
    return bytes;
}

// The parts of a workbook of one sheet whose <sheetData> is given as XML.
inline std::map<std::string, std::string> handMadeParts(const std::string& sheetData,
                                                        const std::string& shared = "") {
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    std::map<std::string, std::string> parts{
        {"xl/workbook.xml", "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel +
                                "\"><sheets><sheet name=\"People\" sheetId=\"1\" r:id=\"rId7\"/>"
                                "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId7\" Target=\"worksheets/people.xml\" Type=\"" +
             rel + "/worksheet\"/></Relationships>"},
        {"xl/worksheets/people.xml", "<x:worksheet xmlns:x=\"" + main + "\"><x:sheetData>" +
                                         sheetData + "</x:sheetData></x:worksheet>"},
    };
    if (!shared.empty())
        parts["xl/sharedStrings.xml"] = "<sst xmlns=\"" + main + "\">" + shared + "</sst>";
    return parts;
}

// A workbook of one sheet whose <sheetData> is given as XML.
inline std::string handMadeWorkbook(const std::string& sheetData, const std::string& shared = "") {
    return zipOf(handMadeParts(sheetData, shared));
}

// A workbook of some tens of kilobytes whose one row holds 16 million empty cells: 64 MB of sheet
// once unpacked, just under the reader's limit for a part.
inline const std::string& millionsOfEmptyCells() {
    static const std::string bytes = [] {
        std::string cells;
        cells.reserve(16'000'000 * 4);
        for (int i = 0; i < 16'000'000; ++i) cells += "<c/>";
        return zipInMemory(handMadeParts("<row r=\"1\">" + cells + "</row>"));
    }();
    return bytes;
}

}  // namespace test
