#pragma once

#include <QString>

namespace corvant::platform {

// Empty when a graphical session can be reached; otherwise what to tell the user instead of
// letting the toolkit abort.
QString missingDisplayMessage();

} // namespace corvant::platform
