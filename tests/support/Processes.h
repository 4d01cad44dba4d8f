#pragma once

#include <QtGlobal>

namespace corvant::test {

// Whether the process runs and is not a zombie waiting for its parent (Linux /proc).
bool processAlive(qint64 pid);

} // namespace corvant::test
