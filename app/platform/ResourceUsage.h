#pragma once

#include <QtGlobal>

namespace corvant::platform {

// The most memory this process has held resident at once, in bytes; 0 where it is not known.
qint64 peakResidentBytes();

} // namespace corvant::platform
