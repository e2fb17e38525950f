#include "web/compressed_json.h"

#include <algorithm>

#include "web/content_coding.h"
#include "web/gzip.h"

namespace web {

void compressJson(Answer& answer, std::string_view acceptEncoding) {
    auto* message = std::get_if<StringAnswer>(&answer);
    if (!message || !message->base()[http::field::content_type].starts_with("application/json") ||
        message->body().size() <= kCompressedJsonFrom || message->body().size() > kMostGzipped ||
        message->find(http::field::content_encoding) != message->end())
        return;
    message->set(http::field::vary, "Accept-Encoding");
    const auto codings = acceptedCodings(acceptEncoding);
    if (std::find(codings.begin(), codings.end(), Coding::Gzip) == codings.end()) return;
    message->body() = gzipped(message->body());
    message->set(http::field::content_encoding, "gzip");
    message->prepare_payload();
}

}  // namespace web
