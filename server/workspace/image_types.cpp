#include "workspace/image_types.h"

namespace workspace {
namespace {

bool startsWith(std::string_view bytes, std::string_view magic, size_t at = 0) {
    return bytes.size() >= at + magic.size() && bytes.substr(at, magic.size()) == magic;
}

}  // namespace

std::optional<ImageType> imageTypeOf(std::string_view bytes) {
    using namespace std::string_view_literals;
    if (startsWith(bytes, "\xFF\xD8\xFF"sv)) return ImageType{"image/jpeg", "jpg"};
    if (startsWith(bytes, "\x89PNG\r\n\x1A\n"sv)) return ImageType{"image/png", "png"};
    if (startsWith(bytes, "GIF87a"sv) || startsWith(bytes, "GIF89a"sv))
        return ImageType{"image/gif", "gif"};
    // "BM" alone is too common a start for text; the header is 14 bytes and the info block
    // that follows names its own size.
    if (startsWith(bytes, "BM"sv) && bytes.size() >= 26 && bytes[15] == 0 && bytes[16] == 0 &&
        bytes[17] == 0 && static_cast<unsigned char>(bytes[14]) >= 12)
        return ImageType{"image/bmp", "bmp"};
    if (startsWith(bytes, "RIFF"sv) && startsWith(bytes, "WEBP"sv, 8))
        return ImageType{"image/webp", "webp"};
    return std::nullopt;
}

}  // namespace workspace
