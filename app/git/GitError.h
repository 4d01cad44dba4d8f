#pragma once

#include <QString>

#include <exception>

namespace corvant {

// The one exception type that crosses the engine boundary: a reading operation failed and
// this is the message for the user.
class GitError : public std::exception {
public:
    explicit GitError(QString message)
        : m_message(std::move(message)) {}
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return "GitError"; }

private:
    QString m_message;
};

// The executable could not be started (not found, not startable). Internal to the runner.
class ProcessStartError : public GitError {
public:
    using GitError::GitError;
};

} // namespace corvant
