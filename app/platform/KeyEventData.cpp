/*
 * Turns a raw list of held physical keys into the sorted set and modifier flags.
 */
#include "platform/KeyEventData.h"

#include <algorithm>

namespace corvant {

void KeyEventData::setHeld(QList<keys::Physical> keysDown) {
    // Sorting and then removing neighbour duplicates keeps held ascending and unique.
    std::sort(keysDown.begin(), keysDown.end());
    keysDown.erase(std::unique(keysDown.begin(), keysDown.end()), keysDown.end());
    held = std::move(keysDown);
    using namespace keys::physical;
    alt = isHeld(altLeft) || isHeld(altRight);
    control = isHeld(controlLeft) || isHeld(controlRight);
    shift = isHeld(shiftLeft) || isHeld(shiftRight);
    meta = isHeld(metaLeft) || isHeld(metaRight);
}

} // namespace corvant
