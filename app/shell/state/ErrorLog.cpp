/*
 * Keeps the newest errors with credentials redacted, dropping the oldest past capacity and
 * counting unread ones up to capacity.
 */
#include "shell/state/ErrorLog.h"

#include "git/GitService.h"

namespace corvant {

void ErrorLog::append(const QString& message, const QDateTime& now) {
    m_entries.prepend(RecentError{now, GitService::redactCredentials(message)});
    while (m_entries.size() > capacity)
        m_entries.removeLast();
    m_unread = std::min(m_unread + 1, capacity);
}

} // namespace corvant
