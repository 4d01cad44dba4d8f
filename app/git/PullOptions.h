#pragma once

#include <QStringView>

#include <cstdint>
#include <optional>

namespace corvant {

// How a pull brings in the upstream's commits when both sides have new ones. When the branch
// is only behind, it is fast-forwarded either way.
enum class PullMethod : std::uint8_t { Merge, Rebase };

struct PullOptions {
    PullMethod method = PullMethod::Merge;
    // Uncommitted changes to tracked files are put aside and restored afterwards (--autostash);
    // without it a pull that merges or rebases is refused while there are any.
    bool autostash = false;
};

namespace parse {
// branch.<name>.rebase and pull.rebase as git reads them; nothing for a value it rejects.
enum class RebaseSetting : std::uint8_t { False, True, Merges, Interactive };
std::optional<RebaseSetting> rebaseSetting(QStringView value);
} // namespace parse

} // namespace corvant
