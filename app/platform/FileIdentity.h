#pragma once

#include <QString>

namespace corvant::platform {

// Whether two paths name the same file-system object (same device and file id, so links,
// letter case and "." / ".." are seen through). False when either does not exist.
bool sameFileObject(const QString& first, const QString& second);

} // namespace corvant::platform
