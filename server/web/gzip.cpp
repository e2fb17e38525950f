#include "web/gzip.h"

#include <libdeflate.h>

#include <memory>
#include <stdexcept>

namespace web {
namespace {

// The answer waits for the compression, so the fastest level: libdeflate's level 1 packs a list
// of rows as small as zlib's level 4 in a third of its time.
constexpr int kLevel = 1;

struct FreeCompressor {
    void operator()(libdeflate_compressor* compressor) const {
        libdeflate_free_compressor(compressor);
    }
};

// One compressor per worker thread, made on its first answer and kept: it holds no data
// between calls.
libdeflate_compressor& compressor() {
    thread_local std::unique_ptr<libdeflate_compressor, FreeCompressor> own(
        libdeflate_alloc_compressor(kLevel));
    if (!own) throw std::runtime_error("gzip: no memory");
    return *own;
}

}  // namespace

std::string gzipped(std::string_view bytes) {
    if (bytes.size() > kMostGzipped) throw std::runtime_error("gzip: too large");
    libdeflate_compressor& packer = compressor();
    // The bound leaves room for the worst case, so one call does it all.
    std::string out(libdeflate_gzip_compress_bound(&packer, bytes.size()), '\0');
    const size_t size =
        libdeflate_gzip_compress(&packer, bytes.data(), bytes.size(), out.data(), out.size());
    if (size == 0) throw std::runtime_error("gzip: compression failed");
    out.resize(size);
    return out;
}

}  // namespace web
