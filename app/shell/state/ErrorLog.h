#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace corvant {

struct RecentError {
    QDateTime time;  // local time when logged
    QString message; // redacted, unlocalised

    friend bool operator==(const RecentError&, const RecentError&) = default;
};

// The five most recent errors, newest first, and how many arrived since the log was last opened.
class ErrorLog {
public:
    static constexpr int capacity = 5;

    void append(const QString& message, const QDateTime& now = QDateTime::currentDateTime());
    void markRead() { m_unread = 0; }

    const QList<RecentError>& entries() const { return m_entries; }
    int unread() const { return m_unread; }

private:
    QList<RecentError> m_entries;
    int m_unread = 0;
};

} // namespace corvant
