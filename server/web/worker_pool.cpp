#include "web/worker_pool.h"

namespace web {

WorkerPool::WorkerPool(size_t threads) {
    std::unique_lock lock(mutex_);  // no worker looks at the pool before it is whole
    for (size_t i = 0; i < threads; ++i) {
        auto& worker = *workers_.emplace_back(std::make_unique<Worker>());
        worker.thread = std::thread([this, &worker] { work(worker); });
    }
    // Ready once every worker waits, so that the first calls already find the order kept.
    ready_.wait(lock, [&] { return idle_.size() == workers_.size(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard guard(mutex_);
        stopping_ = true;
    }
    for (auto& worker : workers_) worker->wake.notify_one();
    for (auto& worker : workers_) worker->thread.join();
}

void WorkerPool::post(Job job) {
    std::unique_lock lock(mutex_);
    if (stopping_) return;
    if (idle_.empty()) {
        waiting_.push_back(std::move(job));
        return;
    }
    Worker* worker = idle_.back();
    idle_.pop_back();
    worker->job = std::move(job);
    lock.unlock();
    worker->wake.notify_one();
}

void WorkerPool::work(Worker& self) {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!self.job && !waiting_.empty()) {
            self.job = std::move(waiting_.front());
            waiting_.pop_front();
        }
        if (!self.job) {
            idle_.push_back(&self);
            if (idle_.size() == workers_.size()) ready_.notify_one();
            self.wake.wait(lock, [&] { return self.job || stopping_; });
            continue;
        }
        Job job = std::move(self.job);
        self.job = nullptr;
        lock.unlock();
        job();
        job = nullptr;  // what it holds goes before the worker waits again
        lock.lock();
    }
}

}  // namespace web
