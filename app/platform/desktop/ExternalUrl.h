#pragma once

#include <QUrl>

namespace corvant::platform {

// Opens a web address in the default browser without waiting for it. A failure to start the
// browser is ignored.
void openExternalUrl(const QUrl& url);

} // namespace corvant::platform
