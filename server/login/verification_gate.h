#pragma once
// A bound on password verifications running at once. Each argon2id verification takes 64 MiB
// and a core for a moment; without a bound, a burst of logins takes memory in proportion to the
// burst and slows every verification alike.
#include <cstddef>
#include <semaphore>

namespace login {

class VerificationGate {
  public:
    explicit VerificationGate(std::ptrdiff_t slots = defaultSlots()) : slots_(slots) {}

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

}  // namespace login
