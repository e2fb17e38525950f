/*
 * Lends semaphore slots as movable passes; a slot returns when its pass is destroyed or assigned
 * over.
 */
#include "bulk/import_gate.h"

namespace bulk {

ImportGate::Pass& ImportGate::Pass::operator=(Pass&& other) noexcept {
    if (this != &other) {
        release();
        gate_ = std::exchange(other.gate_, nullptr);
    }
    return *this;
}

// Clearing the pointer keeps a slot from being returned twice.
void ImportGate::Pass::release() {
    if (gate_) gate_->slots_.release();
    gate_ = nullptr;
}

ImportGate::Pass ImportGate::enter() {
    return slots_.try_acquire_for(wait_) ? Pass(this) : Pass();
}

ImportGate& importGate() {
    static ImportGate gate(2, std::chrono::seconds(3));
    return gate;
}

}  // namespace bulk
