#include "web/request_memory.h"

#include <algorithm>

namespace web {

const RequestMemory::Remembered* RequestMemory::find(const std::string& id) const {
    for (const auto& remembered : answers_)
        if (remembered.id == id) return &remembered;
    return nullptr;
}

void RequestMemory::remember(std::string id, std::string path, StringAnswer answer) {
    bytes_ += answer.body().size();
    answers_.push_back({std::move(id), std::move(path), std::move(answer)});
    while (answers_.size() > 1 && (answers_.size() > maxAnswers_ || bytes_ > maxBytes_)) {
        bytes_ -= answers_.front().answer.body().size();
        answers_.pop_front();
    }
}

bool isHexId(std::string_view id) {
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace web
