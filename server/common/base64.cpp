#include "common/base64.h"

#include <sodium.h>

#include <stdexcept>

namespace common {

std::string toBase64(const db::Bytes& bytes) {
    constexpr int kVariant = sodium_base64_VARIANT_ORIGINAL;
    std::string text(sodium_base64_encoded_len(bytes.size(), kVariant), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), kVariant);
    text.pop_back();  // the codec's terminating zero
    return text;
}

db::Bytes fromBase64(std::string_view text) {
    db::Bytes bytes(text.size() / 4 * 3 + 3);
    size_t length = 0;
    const char* end = nullptr;
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length,
                          &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        throw std::invalid_argument("not base64");
    bytes.resize(length);
    return bytes;
}

}  // namespace common
