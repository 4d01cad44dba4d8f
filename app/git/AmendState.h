#pragma once

#include <QString>

namespace corvant {

// What amending HEAD would mean: its message, and the reasons to think twice.
struct AmendState {
    QString message;        // HEAD's full message, without the final line break
    bool published = false; // HEAD is already part of the branch's upstream
    bool merge = false;     // HEAD has more than one parent

    friend bool operator==(const AmendState&, const AmendState&) = default;
};

} // namespace corvant
