#include "login/verification_gate.h"

#include <algorithm>
#include <thread>

namespace login {

std::ptrdiff_t VerificationGate::defaultSlots() {
    return std::clamp<std::ptrdiff_t>(std::thread::hardware_concurrency(), 1, 4);
}

}  // namespace login
