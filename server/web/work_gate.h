#pragma once
// A bound on work of one kind running at once: work that takes much memory and a core for a
// moment (a password verification, a document drawn). Without a bound, a burst takes memory in
// proportion to the burst and slows every piece of it alike; with one, the pieces beyond the
// bound wait their turn and the burst ends no later.
#include <cstddef>
#include <semaphore>

namespace web {

class WorkGate {
  public:
    explicit WorkGate(std::ptrdiff_t slots = defaultSlots()) : slots_(slots) {}

    // Runs `work` once a slot is free, and frees it again however `work` ends.
    template <class Work>
    auto run(Work&& work) {
        slots_.acquire();
        struct Release {
            std::counting_semaphore<>& slots;
            ~Release() { slots.release(); }
        } release{slots_};
        return work();
    }

    // One per core, at most four: more at once would not finish any sooner.
    static std::ptrdiff_t defaultSlots();

  private:
    std::counting_semaphore<> slots_;
};

}  // namespace web
