#pragma once
// The zip of an uploaded workbook, whose XML parts are read as a stream: a part is never held
// whole, and none may unpack to more than the reader allows.
#include <zip.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "bulk/xml_scanner.h"

namespace bulk {

class XlsxArchive {
  public:
    // Throws XlsxError when the bytes are no zip. They must outlive the archive.
    XlsxArchive(std::string_view bytes, size_t maxPartBytes);

    // Hands the part to `read` as XML tokens; `read` may stop before the end. False when the
    // zip does not hold the part. Throws XlsxError when the part is broken or too big.
    bool scan(const std::string& name, const std::function<void(XmlScanner&)>& read) const;

  private:
    struct Discard {
        void operator()(zip_t* archive) const { zip_discard(archive); }
    };
    std::unique_ptr<zip_t, Discard> archive_;
    size_t maxPartBytes_;
};

}  // namespace bulk
