#include "web/work_gate.h"

#include <algorithm>
#include <thread>

namespace web {

std::ptrdiff_t WorkGate::defaultSlots() {
    return std::clamp<std::ptrdiff_t>(std::thread::hardware_concurrency(), 1, 4);
}

}  // namespace web
