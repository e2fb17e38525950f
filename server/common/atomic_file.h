#pragma once
// Rewriting a small file that other threads and processes read and write too (the settings
// file, which the server and the administration tool share).
#include <filesystem>
#include <functional>
#include <string>

namespace common {

// Replaces the file's content with edit(its current content). A reader opens either the old
// file or the new one, never part of one: the new content goes to a temporary file beside it,
// is flushed to disk and renamed over it. Writers never lose each other's changes: the whole
// read, edit and rename runs under a lock of this process and an flock on "<file>.lock" beside
// the file, which other processes take too. The file's permissions stay; a symbolic link stays
// and its target is rewritten. Throws std::runtime_error when the file cannot be read or
// replaced, and whatever `edit` throws; the file is unchanged then.
void rewriteFile(const std::filesystem::path& path,
                 const std::function<std::string(const std::string& current)>& edit);

}  // namespace common
