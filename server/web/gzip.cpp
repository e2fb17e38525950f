#include "web/gzip.h"

#include <zlib.h>

#include <stdexcept>

namespace web {
namespace {

// The answer waits for the compression: a fast level, which still takes a list of rows to a
// tenth or so.
constexpr int kLevel = 4;
// gzip framing around the deflate stream.
constexpr int kGzipWindow = 16 + MAX_WBITS;

class Deflater {
  public:
    Deflater() {
        if (deflateInit2(&stream, kLevel, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("gzip: no memory");
    }
    ~Deflater() { deflateEnd(&stream); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    z_stream stream{};
};

}  // namespace

std::string gzipped(std::string_view bytes) {
    if (bytes.size() > kMostGzipped) throw std::runtime_error("gzip: too large");
    Deflater deflater;
    z_stream& stream = deflater.stream;
    // deflateBound leaves room for the worst case, so one call does it all.
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        throw std::runtime_error("gzip: compression failed");
    out.resize(stream.total_out);
    return out;
}

}  // namespace web
