#pragma once
// The answers to a session's last POSTs by their request id. A browser that lost an answer
// sends the same call again with the same id; it gets the first answer, and nothing is done
// twice. Used only from the session's queue, one call at a time, so it needs no lock.
#include <deque>
#include <string>

#include "web/answer.h"

namespace web {

class RequestMemory {
  public:
    explicit RequestMemory(size_t maxAnswers = 32, size_t maxBytes = 8 * 1024 * 1024)
        : maxAnswers_(maxAnswers), maxBytes_(maxBytes) {}

    struct Remembered {
        std::string id;
        std::string path;
        StringAnswer answer;
    };
    const Remembered* find(const std::string& id) const;
    // Forgets the oldest answers beyond the count or the bytes; the newest is always kept.
    void remember(std::string id, std::string path, StringAnswer answer);

  private:
    size_t maxAnswers_;
    size_t maxBytes_;
    size_t bytes_ = 0;
    std::deque<Remembered> answers_;
};

// 32 lower-case hex digits: the shape of visit and request ids.
bool isHexId(std::string_view id);

}  // namespace web
