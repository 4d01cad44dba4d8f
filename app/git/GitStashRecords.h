#pragma once

#include <QString>

namespace corvant {

// One stash entry. Operations find an entry by its hash: `ref` shifts whenever an entry is
// added or removed.
struct GitStash {
    QString hash;    // full commit hash
    QString ref;     // current reflog name, such as stash@{0}
    QString subject; // the message as git records it, such as "On main: my work"

    friend bool operator==(const GitStash&, const GitStash&) = default;
};

} // namespace corvant
