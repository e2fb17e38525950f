#include "web/static_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "db/text.h"
#include "web/byte_ranges.h"
#include "web/content_coding.h"
#include "web/http_date.h"
#include "web/mime_types.h"

namespace web {
namespace {

// If-None-Match compares weakly: "W/" on either side does not matter.
bool tagListMatches(std::string_view list, std::string_view tag) {
    auto opaque = [](std::string_view t) { return t.starts_with("W/") ? t.substr(2) : t; };
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        std::string_view item = db::trimmed(list.substr(start, end - start));
        if (item == "*" || (!item.empty() && opaque(item) == opaque(tag))) return true;
        start = end + 1;
    }
    return false;
}

struct Validators {
    std::string etag;
    std::string lastModified;  // empty for bytes in memory
};

// If-None-Match decides when present; otherwise If-Modified-Since must name exactly the date we
// sent (browsers send it back as they got it).
bool notModified(const Request& request, const Validators& validators) {
    auto noneMatch = request.message.find(http::field::if_none_match);
    if (noneMatch != request.message.end())
        return tagListMatches(noneMatch->value(), validators.etag);
    return !validators.lastModified.empty() &&
           request.header(http::field::if_modified_since) == validators.lastModified;
}

RangeChoice rangeOf(const Request& request, const Validators& validators, uint64_t size) {
    if (request.message.method() != http::verb::get) return {};
    std::string range = request.header(http::field::range);
    if (range.empty()) return {};
    // If-Range: the range only if the browser's part is of this very file.
    auto ifRange = request.message.find(http::field::if_range);
    if (ifRange != request.message.end()) {
        std::string_view value = db::trimmed(ifRange->value());
        bool current =
            value.starts_with("\"") ? value == validators.etag : value == validators.lastModified;
        if (!current) return {};
    }
    return chooseRange(range, size);
}

template <class Answer>
void setFileHeaders(Answer& answer, const FileOptions& options, const Validators& validators) {
    answer.set(http::field::cache_control, options.cacheControl);
    if (!validators.etag.empty()) answer.set(http::field::etag, validators.etag);
    if (!validators.lastModified.empty())
        answer.set(http::field::last_modified, validators.lastModified);
    if (!options.contentDisposition.empty())
        answer.set(http::field::content_disposition, options.contentDisposition);
    if (options.varyByEncoding) answer.set(http::field::vary, "Accept-Encoding");
}

StringAnswer notModifiedAnswer(const FileOptions& options, const Validators& validators) {
    StringAnswer answer{http::status::not_modified, 11};
    setFileHeaders(answer, options, validators);
    return answer;
}

StringAnswer unsatisfiableAnswer(const FileOptions& options, const Validators& validators,
                                 uint64_t size) {
    StringAnswer answer{http::status::range_not_satisfiable, 11};
    setFileHeaders(answer, options, validators);
    answer.set(http::field::content_range, "bytes */" + std::to_string(size));
    answer.prepare_payload();
    return answer;
}

std::string contentRange(const RangeChoice& range, uint64_t size) {
    return "bytes " + std::to_string(range.first) + "-" + std::to_string(range.last) + "/" +
           std::to_string(size);
}

uint64_t fnv1a(std::string_view bytes) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ull;
    return hash;
}

std::string quotedHex(uint64_t a, uint64_t b) {
    char text[48];
    std::snprintf(text, sizeof text, "\"%llx-%llx\"", static_cast<unsigned long long>(a),
                  static_cast<unsigned long long>(b));
    return text;
}

}  // namespace

Answer fileAnswer(const Request& request, const std::filesystem::path& file,
                  const FileOptions& options) {
    int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return textAnswer(http::status::not_found, "Not found");
    beast::file opened;
    opened.native_handle(descriptor);  // closed with `opened` from here on
    struct stat info {};
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))
        return textAnswer(http::status::not_found, "Not found");

    const auto size = static_cast<uint64_t>(info.st_size);
    const uint64_t modifiedNs =
        static_cast<uint64_t>(info.st_mtim.tv_sec) * 1'000'000'000ull + info.st_mtim.tv_nsec;
    const Validators validators{quotedHex(size, modifiedNs), httpDate(info.st_mtim.tv_sec)};
    if (notModified(request, validators)) return notModifiedAnswer(options, validators);
    const bool encoded = !options.contentEncoding.empty();
    RangeChoice range = encoded ? RangeChoice{} : rangeOf(request, validators, size);
    if (range.kind == RangeChoice::Kind::Unsatisfiable)
        return unsatisfiableAnswer(options, validators, size);

    const bool part = range.kind == RangeChoice::Kind::Part;
    FileAnswer answer{part ? http::status::partial_content : http::status::ok, 11};
    setFileHeaders(answer, options, validators);
    answer.set(http::field::content_type,
               options.contentType.empty() ? mimeTypeOf(file) : options.contentType);
    if (encoded)
        answer.set(http::field::content_encoding, options.contentEncoding);
    else
        answer.set(http::field::accept_ranges, "bytes");
    if (part) answer.set(http::field::content_range, contentRange(range, size));
    const uint64_t length = part ? range.last - range.first + 1 : size;
    answer.body().file = std::move(opened);
    answer.body().offset = part ? range.first : 0;
    answer.body().length = request.isHead() ? 0 : length;
    answer.content_length(length);
    return answer;
}

Answer bytesAnswer(const Request& request, std::string bytes, const FileOptions& options,
                   bool validators) {
    Validators tags;
    if (validators) tags.etag = quotedHex(bytes.size(), fnv1a(bytes));
    if (validators && notModified(request, tags)) return notModifiedAnswer(options, tags);
    StringAnswer answer{http::status::ok, 11};
    setFileHeaders(answer, options, tags);
    answer.set(http::field::content_type, options.contentType);
    const size_t length = bytes.size();
    if (!request.isHead()) answer.body() = std::move(bytes);
    answer.content_length(length);
    return answer;
}

Answer StaticFiles::answer(const Request& request) const {
    // parseTarget has already refused "..", NUL and control bytes. Every leading slash goes, or
    // "//etc/passwd" would be an absolute path of its own; a trailing slash names a folder, and
    // folders are not listed.
    if (request.path == "/") return fileOrCopy(request, root_ / "index.html");
    size_t start = request.path.find_first_not_of('/');
    if (start == std::string::npos || request.path.ends_with('/'))
        return textAnswer(http::status::not_found, "Not found");
    return fileOrCopy(request, root_ / request.path.substr(start));
}

// Each copy has validators of its own (its size and time), so a browser's cached copy is only
// ever confirmed in the coding it was sent in.
Answer StaticFiles::fileOrCopy(const Request& request, const std::filesystem::path& file) const {
    FileOptions options;
    options.varyByEncoding = true;
    if (!request.message.count(http::field::range)) {
        for (Coding coding : acceptedCodings(request.header(http::field::accept_encoding))) {
            FileOptions copy = options;
            copy.contentType = mimeTypeOf(file);
            copy.contentEncoding = codingName(coding);
            std::filesystem::path copyFile = file;
            copyFile += codingSuffix(coding);
            Answer answer = fileAnswer(request, copyFile, copy);
            if (statusOf(answer) != http::status::not_found) return answer;
        }
    }
    return fileAnswer(request, file, options);
}

}  // namespace web
