/*
 * Reads the process's peak resident memory and the calling thread's processor time from the
 * operating system, converting each platform's units to bytes and nanoseconds. A failed system
 * call gives 0 for memory and -1 for time.
 */
#include "platform/ResourceUsage.h"

#ifdef Q_OS_WIN
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>
#else
#include <sys/resource.h>
#include <time.h>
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

qint64 threadCpuNanoseconds() {
#ifdef Q_OS_WIN
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user))
        return -1;
    // FILETIME splits a 64-bit count of 100 ns ticks into two 32-bit halves. High 1 and low 0 give
    // 4294967296 ticks, which is about 429 seconds once multiplied by 100.
    const auto ticks = [](const FILETIME& time) {
        return (static_cast<qint64>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    return (ticks(kernel) + ticks(user)) * 100; // 100 ns units
#else
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0)
        return -1;
    return static_cast<qint64>(now.tv_sec) * 1000000000 + now.tv_nsec;
#endif
}

} // namespace corvant::platform
