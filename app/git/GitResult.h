#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace corvant {

// Outcome of one git run. Exit codes made by the runner itself: 124 time-out,
// 127 executable not found or not startable, 130 cancelled, 128 + N ended by signal N,
// 1 any other runner failure.
struct GitResult {
    QString stdOut; // decoded standard output; empty for raw runs
    QString stdErr; // decoded standard error, credentials redacted
    int exitCode = 0;
    bool truncated = false;
    std::optional<QByteArray> bytes; // raw standard output, only for raw runs

    bool ok() const { return exitCode == 0; }

    // What the user sees of a failure: stderr, or stdout when stderr is blank; trimmed and
    // redacted.
    QString message() const;

    static GitResult failure(int exitCode, const QString& text);

    friend bool operator==(const GitResult&, const GitResult&) = default;
};

} // namespace corvant
