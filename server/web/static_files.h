#pragma once
// Files sent from disk or memory with validators and ranges: the client's own files from web/,
// and the downloads of the API.
#include <filesystem>
#include <string>

#include "web/answer.h"
#include "web/request.h"

namespace web {

struct FileOptions {
    std::string contentType;  // empty: by extension
    std::string cacheControl = "no-cache";
    std::string contentDisposition;  // empty: none
    // A compressed copy: sent whole with this Content-Encoding, never in ranges (a range counts
    // the bytes of the file itself).
    std::string contentEncoding;
    bool varyByEncoding = false;  // the answer depends on Accept-Encoding
};

// GET or HEAD of a file: 304 when the browser's copy is current (ETag or Last-Modified), one
// byte range (206, or 416 when it lies past the end), the body streamed from disk; 404 when it
// is not a regular file.
Answer fileAnswer(const Request& request, const std::filesystem::path& file,
                  const FileOptions& options);
// The same for bytes in memory; `validators` gives them an ETag of their content.
Answer bytesAnswer(const Request& request, std::string bytes, const FileOptions& options,
                   bool validators);

// The client: "/" is index.html, everything else the file of that path below the web folder.
// The build leaves a brotli (.br) and a gzip (.gz) copy beside each file worth compressing; a
// browser gets the copy it prefers of those it takes, a request for a range the file itself.
class StaticFiles {
  public:
    explicit StaticFiles(std::filesystem::path root) : root_(std::move(root)) {}
    Answer answer(const Request& request) const;

  private:
    Answer fileOrCopy(const Request& request, const std::filesystem::path& file) const;

    std::filesystem::path root_;
};

}  // namespace web
