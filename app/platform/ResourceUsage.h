#pragma once

#include <QtGlobal>

namespace corvant::platform {

// The most memory this process has held resident at once, in bytes; 0 where it is not known.
qint64 peakResidentBytes();
// The processor time the calling thread has used, in nanoseconds; -1 where it is not known.
qint64 threadCpuNanoseconds();

} // namespace corvant::platform
