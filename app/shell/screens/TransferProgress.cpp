/*
 * Turns one git transfer progress record into a single line, joining with a middle dot only the
 * parts that are present.
 */
#include "shell/screens/TransferProgress.h"

#include <QStringList>

namespace corvant {

QString transferProgressSummary(const GitProgress& progress, const QLocale& locale) {
    QStringList parts;
    // A negative percent means there is no fraction, so only the done count shows, and only above
    // zero; with no sizes either, the result is empty.
    if (progress.percent >= 0) {
        parts << QStringLiteral("%1% (%2/%3)")
                     .arg(progress.percent)
                     .arg(locale.toString(progress.done), locale.toString(progress.total));
    } else if (progress.done > 0) {
        parts << locale.toString(progress.done);
    }
    if (!progress.transferred.isEmpty())
        parts << progress.transferred;
    if (!progress.rate.isEmpty())
        parts << progress.rate;
    return parts.join(QStringLiteral(" · "));
}

} // namespace corvant
