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
    // The caller is a worker of the pool already: handing the job to another would only cost a
    // wait.
    run(std::move(job));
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
    workers_.post([self = shared_from_this(), next = std::move(next)]() mutable {
        self->run(std::move(next));
    });
}

SessionCalls::JobClaim SessionCalls::claimJob(const std::string& requestId) {
    std::lock_guard guard(mutex_);
    if (jobHeld_)
        return !requestId.empty() && requestId == jobRequestId_ ? JobClaim::Resend : JobClaim::Busy;
    jobHeld_ = true;
    jobRequestId_ = requestId;
    return JobClaim::Claimed;
}

void SessionCalls::releaseJob() {
    std::lock_guard guard(mutex_);
    jobHeld_ = false;
    jobRequestId_.clear();
}

}  // namespace web
