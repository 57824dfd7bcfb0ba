// Resident memory of the whole benchmark process, read from /proc.
#pragma once

#include <malloc.h>

#include <fstream>
#include <string>

namespace kq::bench {

// In kB: the high-water mark ("VmHWM:") or the present size ("VmRSS:").
inline long memoryKb(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    return 0;
}

// From here on the high-water mark counts anew.
inline void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Hands freed memory back first, so the count starts from what is in use.
inline void trimAndResetPeak()
{
    malloc_trim(0);
    resetPeak();
}

} // namespace kq::bench
