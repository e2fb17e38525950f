/*
 * Samples a process's memory through Linux procfs and restarts its peak.
 */
#include "bench/memory.h"

#include <fstream>
#include <string>

namespace bench {

ProcessMemory memoryOf(pid_t pid) {
    ProcessMemory memory;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        // stod skips padding and stops before "kB", so 20480 kB becomes 20.
        if (line.starts_with("VmRSS:")) memory.residentMb = std::stod(line.substr(6)) / 1024;
        if (line.starts_with("VmHWM:")) memory.peakMb = std::stod(line.substr(6)) / 1024;
    }
    return memory;
}

void resetPeak(pid_t pid) {
    // 5 drops VmHWM to the current resident size.
    std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5";
}

}  // namespace bench
