#pragma once
// Which picture formats the personnel register takes, known by their first bytes: the browser's
// file name and content type say nothing reliable.
#include <optional>
#include <string_view>

namespace workspace {

struct ImageType {
    const char* contentType;
    const char* extension;
};

// JPEG, PNG, GIF, BMP or WebP; nullopt for anything else.
std::optional<ImageType> imageTypeOf(std::string_view bytes);

}  // namespace workspace
