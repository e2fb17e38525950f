#include "web/idle_trim.h"

#include <malloc.h>

#include <atomic>
#include <mutex>

namespace web {

struct IdleTrim::State {
    State(net::any_io_executor executor, std::chrono::milliseconds quiet)
        : quiet(quiet), timer(std::move(executor)) {}
    const std::chrono::milliseconds quiet;
    std::atomic<int> running{0};
    std::atomic<long> trims{0};
    std::mutex mutex;  // guards the timer
    net::steady_timer timer;
};

IdleTrim::IdleTrim(net::any_io_executor executor, std::chrono::milliseconds quiet)
    : state_(std::make_shared<State>(std::move(executor), quiet)) {}

IdleTrim::~IdleTrim() {
    std::lock_guard guard(state_->mutex);
    state_->timer.cancel();
}

void IdleTrim::callStarted() {
    ++state_->running;
}

void IdleTrim::callEnded() {
    if (--state_->running > 0) return;
    std::lock_guard guard(state_->mutex);
    state_->timer.expires_after(state_->quiet);  // cancels a wait already under way
    state_->timer.async_wait([state = state_](const boost::system::error_code& error) {
        if (error || state->running > 0) return;
        malloc_trim(0);
        ++state->trims;
    });
}

long IdleTrim::trims() const {
    return state_->trims;
}

}  // namespace web
