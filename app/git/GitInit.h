#pragma once

#include "git/GitResult.h"

#include <QString>

#include <variant>

namespace corvant {

// The result of a repository creation in which `git init` ran: exit code 0 when every step
// succeeded; otherwise the repository exists but a later step failed (the caller still opens
// it).
struct GitInitResult : GitResult {};

// A refusal or failure before `git init` (GitResult), or the outcome after it (GitInitResult).
using InitRepositoryResult = std::variant<GitResult, GitInitResult>;

// The GitResult part of either outcome.
inline const GitResult& initOutcome(const InitRepositoryResult& result) {
    return std::visit([](const auto& value) -> const GitResult& { return value; }, result);
}

// The global git identity; an unset value is empty.
struct GitIdentity {
    QString name;
    QString email;

    friend bool operator==(const GitIdentity&, const GitIdentity&) = default;
};

} // namespace corvant
