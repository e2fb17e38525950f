#pragma once
// A bound on workbook imports running at once in the server. Reading a workbook and comparing
// its rows holds tens of megabytes at worst; without a bound, a burst of uploads takes memory in
// proportion to the burst.
#include <chrono>
#include <cstddef>
#include <semaphore>
#include <utility>

namespace bulk {

class ImportGate {
  public:
    ImportGate(std::ptrdiff_t slots, std::chrono::milliseconds wait) : slots_(slots), wait_(wait) {}

    // One slot, held until the pass is destroyed; an empty pass when none came free in time.
    class Pass {
      public:
        Pass() = default;
        Pass(Pass&& other) noexcept : gate_(std::exchange(other.gate_, nullptr)) {}
        Pass& operator=(Pass&& other) noexcept;
        ~Pass() { release(); }
        explicit operator bool() const { return gate_ != nullptr; }

      private:
        friend class ImportGate;
        explicit Pass(ImportGate* gate) : gate_(gate) {}
        void release();
        ImportGate* gate_ = nullptr;
    };

    // Waits for a slot for at most the gate's wait.
    Pass enter();

  private:
    std::counting_semaphore<> slots_;
    std::chrono::milliseconds wait_;
};

// The server's own: two imports at once; a third waits up to three seconds.
ImportGate& importGate();

}  // namespace bulk
