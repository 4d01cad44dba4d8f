#include "git/RepositorySnapshot.h"

#include <algorithm>

namespace corvant {

bool GitChange::conflicted() const {
    // The unmerged codes: DD, AU, UD, UA, DU, AA, UU. Asked of every change on each render.
    if (status.size() != 2)
        return false;
    const char16_t index = status.at(0).unicode();
    const char16_t tree = status.at(1).unicode();
    return index == u'U' || tree == u'U' || (index == tree && (index == u'D' || index == u'A'));
}

bool GitChange::staged() const {
    return !conflicted() && !status.isEmpty() && status.at(0) != u' ' && status.at(0) != u'?';
}

bool RepositorySnapshot::hasConflicts() const {
    return std::any_of(changes.cbegin(), changes.cend(),
                       [](const GitChange& change) { return change.conflicted(); });
}

} // namespace corvant
