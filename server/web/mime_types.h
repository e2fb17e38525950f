#pragma once
// Content types of the files the server sends, by extension.
#include <filesystem>
#include <string>

namespace web {

// Text types carry "; charset=utf-8"; an unknown extension is application/octet-stream, which
// (with nosniff) a browser never runs or shows as a page.
std::string mimeTypeOf(const std::filesystem::path& file);

}  // namespace web
