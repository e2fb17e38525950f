#pragma once
// A Beast body that sends a stretch of an open file, read piece by piece as the socket takes it:
// a large file never sits in memory whole, and a range never reads past its end.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "web/beast.h"

namespace web {

struct FileRangeBody {
    struct value_type {
        beast::file file;
        uint64_t offset = 0;
        uint64_t length = 0;
    };

    static uint64_t size(const value_type& body) { return body.length; }

    class writer {
      public:
        using const_buffers_type = net::const_buffer;

        template <bool isRequest, class Fields>
        writer(http::header<isRequest, Fields>&, value_type& body) : body_(body) {}

        void init(beast::error_code& error) {
            remain_ = body_.length;
            body_.file.seek(body_.offset, error);
        }

        boost::optional<std::pair<const_buffers_type, bool>> get(beast::error_code& error) {
            error = {};
            if (remain_ == 0) return boost::none;
            if (!buffer_) buffer_ = std::make_unique<char[]>(kPiece);
            size_t wanted = static_cast<size_t>(std::min<uint64_t>(remain_, kPiece));
            size_t read = body_.file.read(buffer_.get(), wanted, error);
            if (error) return boost::none;
            if (read == 0) {  // the file got shorter than the length already promised
                error = net::error::eof;
                return boost::none;
            }
            remain_ -= read;
            return std::make_pair(const_buffers_type(buffer_.get(), read), remain_ > 0);
        }

      private:
        static constexpr size_t kPiece = 64 * 1024;
        value_type& body_;
        uint64_t remain_ = 0;
        std::unique_ptr<char[]> buffer_;
    };
};

}  // namespace web
