#pragma once
// The calls of one session, run one at a time in the order they arrived. A call that has to wait
// holds no thread: it sits in the queue, and the worker that finishes the call before it posts
// it to the pool.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "web/request_memory.h"
#include "web/worker_pool.h"

namespace web {

class SessionCalls : public std::enable_shared_from_this<SessionCalls> {
  public:
    using Job = std::function<void(SessionCalls&)>;

    explicit SessionCalls(WorkerPool& workers) : workers_(workers) {}

    // Runs the job after every job submitted before it has finished, handing it this queue:
    // at once on the calling worker when none is under way, else later on the pool. Called only
    // by workers of the pool. Jobs must not throw.
    void submit(Job job);

    // Touched only by the session's jobs, which never overlap.
    RequestMemory answers;

    // The session's one long-job call (see WebServer::job), claimed when the call is accepted
    // and released when it is answered, so that a second one is refused before it queues.
    enum class JobClaim { Claimed, Resend, Busy };
    // Resend: a job call is under way and `requestId` is its own.
    JobClaim claimJob(const std::string& requestId);
    void releaseJob();

  private:
    void run(Job job);

    WorkerPool& workers_;
    std::mutex mutex_;
    bool busy_ = false;
    std::deque<Job> waiting_;
    bool jobHeld_ = false;
    std::string jobRequestId_;
};

}  // namespace web
