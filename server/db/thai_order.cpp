#include "db/thai_order.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>
#include <stdexcept>

namespace db {
namespace {

// A collator is cheap to use but costly to open, and ICU wants one per thread.
const icu::Collator& thaiCollator() {
    thread_local const std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(
            icu::Collator::createInstance(icu::Locale("th", "TH"), status));
        if (U_FAILURE(status) || !made) throw std::runtime_error("No Thai collation in ICU");
        return made;
    }();
    return *collator;
}

}  // namespace

std::string thaiSortKey(std::string_view utf8) {
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    const icu::Collator& collator = thaiCollator();
    std::string key(static_cast<size_t>(text.length()) * 4 + 16, '\0');
    auto write = [&] {
        return collator.getSortKey(text, reinterpret_cast<uint8_t*>(key.data()),
                                   static_cast<int32_t>(key.size()));
    };
    int32_t length = write();
    if (length > static_cast<int32_t>(key.size())) {
        key.resize(static_cast<size_t>(length));
        length = write();
    }
    key.resize(length > 0 ? static_cast<size_t>(length) - 1 : 0);  // without its final NUL
    return key;
}

bool thaiBefore(std::string_view a, std::string_view b) {
    return thaiSortKey(a) < thaiSortKey(b);
}

}  // namespace db
