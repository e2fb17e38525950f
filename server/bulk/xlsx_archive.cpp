/*
 * Opens a workbook's zip straight from the caller's bytes and feeds one named part at a time to a
 * callback through an XmlScanner. The scanner pulls unpacked bytes on demand, so size limits and
 * read errors surface in the middle of the callback. Zip and XML failures leave as XlsxError,
 * while an absent part is reported by returning false.
 */
#include "bulk/xlsx_archive.h"

#include "bulk/xlsx_reader.h"
#include "bulk/xlsx_texts.h"

namespace bulk {
namespace {

struct Close {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}  // namespace

XlsxArchive::XlsxArchive(std::string_view bytes, size_t maxPartBytes)
    : maxPartBytes_(maxPartBytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source) archive_.reset(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    // A successful open takes over the source, and zip_discard frees it later; after a failed open
    // it is still ours to free.
    if (source && !archive_) zip_source_free(source);
    zip_error_fini(&error);
    if (!archive_) throw XlsxError(xlsxTexts::kNotAZip);
}

bool XlsxArchive::scan(const std::string& name,
                       const std::function<void(XmlScanner&)>& read) const {
    const std::string broken = xlsxTexts::kBroken + name;
    zip_stat_t info;
    zip_stat_init(&info);
    if (zip_stat(archive_.get(), name.c_str(), 0, &info) != 0) return false;
    if (!(info.valid & ZIP_STAT_SIZE)) throw XlsxError(broken);
    if (info.size > maxPartBytes_) throw XlsxError(xlsxTexts::kPartTooBig);
    std::unique_ptr<zip_file_t, Close> file(zip_fopen_index(archive_.get(), info.index, 0));
    if (!file) throw XlsxError(broken);
    // The unpacked size is counted as it comes too: the zip's own word for it is not trusted.
    size_t total = 0;
    XmlScanner xml([&](char* into, size_t size) -> size_t {
        zip_int64_t got = zip_fread(file.get(), into, size);
        if (got < 0) throw XlsxError(broken);
        total += static_cast<size_t>(got);
        if (total > maxPartBytes_) throw XlsxError(xlsxTexts::kPartTooBig);
        // Data that ends short of the stated size is a damaged part; a callback that stops early
        // may leave before this is checked.
        if (got == 0 && total != info.size) throw XlsxError(broken);
        return static_cast<size_t>(got);
    });
    try {
        read(xml);
    } catch (const XmlScanner::Broken&) {
        throw XlsxError(broken);
    } catch (const XmlScanner::TooLong&) {
        throw XlsxError(xlsxTexts::kPartTooBig);
    }
    return true;
}

}  // namespace bulk
