#pragma once

#include "git/GitResult.h"

#include <QString>

namespace corvant {

// Outcome of the SSH access check of a repository's remote.
struct GitSshCheck {
    QString remote;   // name of the remote that was tested
    QString host;     // SSH host of its URL
    GitResult result; // the access test; exit code 0 means access works

    friend bool operator==(const GitSshCheck&, const GitSshCheck&) = default;
};

} // namespace corvant
