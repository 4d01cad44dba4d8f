#include "git/RepositorySnapshot.h"

#include <algorithm>

namespace corvant {

bool GitChange::conflicted() const {
    static const char* const codes[] = {"DD", "AU", "UD", "UA", "DU", "AA", "UU"};
    return std::any_of(std::begin(codes), std::end(codes),
                       [&](const char* code) { return status == QLatin1String(code); });
}

bool GitChange::staged() const {
    return !conflicted() && !status.isEmpty() && status.at(0) != u' ' && status.at(0) != u'?';
}

bool RepositorySnapshot::hasConflicts() const {
    return std::any_of(changes.cbegin(), changes.cend(),
                       [](const GitChange& change) { return change.conflicted(); });
}

} // namespace corvant
