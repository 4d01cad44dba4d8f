/*
 * Hands http and https addresses to the system's browser without waiting, through rundll32's URL
 * handler on Windows and QDesktopServices elsewhere; other schemes and invalid addresses are
 * dropped.
 */
#include "platform/desktop/ExternalUrl.h"

#include <QDesktopServices>
#include <QProcess>

namespace corvant::platform {

void openExternalUrl(const QUrl& url) {
    if (!url.isValid() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return;
#ifdef Q_OS_WIN
    QProcess::startDetached(
        QStringLiteral("rundll32"),
        {QStringLiteral("url.dll,FileProtocolHandler"), url.toString(QUrl::FullyEncoded)});
#else
    QDesktopServices::openUrl(url);
#endif
}

} // namespace corvant::platform
