#pragma once
// A file that a download call sends instead of a JSON answer: a file on disk (streamed, one
// byte range honoured) or bytes made by the handler, with the name the browser shows and saves.
#include <filesystem>
#include <string>
#include <string_view>

namespace web {

struct Download {
    enum class Caching {
        NoStore,     // generated documents: never kept by the browser or anything between
        Revalidate,  // cacheable content (pictures): kept, checked with ETag / Last-Modified
    };
    enum class Disposition { Attachment, Inline };

    std::string fileName;     // any UTF-8 (Thai names go as RFC 5987 filename*)
    std::string contentType;  // empty: by the file name's extension
    Caching caching = Caching::NoStore;
    Disposition disposition = Disposition::Attachment;
    std::filesystem::path file;  // sent from disk when set
    std::string bytes;           // otherwise these
};

// The Content-Disposition header: an ASCII stand-in for old clients and the exact name as
// filename*=UTF-8''... for everyone else.
std::string contentDisposition(Download::Disposition disposition, std::string_view fileName);

}  // namespace web
