#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

// The benchmarks' memory readings, from /proc/self (Linux).
namespace tallowick::bench {

// A field of /proc/self/status in KiB (VmRSS, VmHWM), or -1 where there is none.
inline long StatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return -1;
}

// Starts measuring the peak resident memory (VmHWM) afresh, from the resident
// memory now; false where the system cannot.
inline bool ResetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear);
}

// Peak resident memory of this process in MiB, or -1 where /proc has none.
inline double PeakMemoryMiB() {
    const long kib = StatusKiB("VmHWM");
    return kib < 0 ? -1 : static_cast<double>(kib) / 1024.0;
}

} // namespace tallowick::bench
