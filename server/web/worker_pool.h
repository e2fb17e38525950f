#pragma once
// The threads that run API calls. A job goes to the worker that fell idle last, not to the one
// idle longest (as Asio's pool wakes them): while calls come one after another, one warm thread
// takes them all, with its memory and caches, instead of each call meeting a thread whose
// malloc arena has not yet held a list of its size and must fault every page in afresh.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace web {

class WorkerPool {
  public:
    using Job = std::function<void()>;

    explicit WorkerPool(size_t threads);
    // Jobs under way finish; jobs still waiting are dropped.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs the job on a worker: the one idle last, or the first to fall idle when none is.
    // Jobs must not throw.
    void post(Job job);

  private:
    struct Worker {
        std::condition_variable wake;
        Job job;  // handed to this worker while it waited
        std::thread thread;
    };
    void work(Worker& self);

    std::mutex mutex_;
    std::vector<std::unique_ptr<Worker>> workers_;
    std::vector<Worker*> idle_;  // the last to fall idle at the back
    std::deque<Job> waiting_;    // jobs that found no worker idle
    std::condition_variable ready_;
    bool stopping_ = false;
};

}  // namespace web
