#include "platform/ResourceUsage.h"

#ifdef Q_OS_WIN
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

namespace corvant::platform {

qint64 peakResidentBytes() {
#ifdef Q_OS_WIN
    PROCESS_MEMORY_COUNTERS counters{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return 0;
    return static_cast<qint64>(counters.PeakWorkingSetSize);
#else
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
#ifdef Q_OS_MACOS
    return static_cast<qint64>(usage.ru_maxrss); // bytes
#else
    return static_cast<qint64>(usage.ru_maxrss) * 1024; // kibibytes
#endif
#endif
}

} // namespace corvant::platform
