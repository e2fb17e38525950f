#pragma once
// The server's memory as Linux counts it: what it holds now (VmRSS) and the most it held
// (VmHWM), which can be reset to measure one call's peak.
#include <sys/types.h>

namespace bench {

struct ProcessMemory {
    double residentMb = 0;  // VmRSS
    double peakMb = 0;      // VmHWM
};

ProcessMemory memoryOf(pid_t pid);
// Starts the peak again from what the process holds now.
void resetPeak(pid_t pid);

}  // namespace bench
