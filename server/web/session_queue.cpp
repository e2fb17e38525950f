#include "web/session_queue.h"

namespace web {

void SessionCalls::submit(Job job) {
    {
        std::lock_guard guard(mutex_);
        if (busy_) {
            waiting_.push_back(std::move(job));
            return;
        }
        busy_ = true;
    }
    net::post(workers_, [self = shared_from_this(), job = std::move(job)]() mutable {
        self->run(std::move(job));
    });
}

void SessionCalls::run(Job job) {
    job(*this);
    Job next;
    {
        std::lock_guard guard(mutex_);
        if (waiting_.empty()) {
            busy_ = false;
            return;
        }
        next = std::move(waiting_.front());
        waiting_.pop_front();
    }
    net::post(workers_, [self = shared_from_this(), next = std::move(next)]() mutable {
        self->run(std::move(next));
    });
}

}  // namespace web
