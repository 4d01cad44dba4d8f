#pragma once

#include "git/GitTransfer.h"

#include <QLocale>
#include <QString>

namespace corvant {

// "45% (450/1000) · 1.20 MiB · 600.00 KiB/s": numbers only, the same in every language; the
// status line beside it already says what runs.
QString transferProgressSummary(const GitProgress& progress, const QLocale& locale);

} // namespace corvant
