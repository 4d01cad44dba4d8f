#pragma once

#include "platform/KeyNumbers.h"

#include <QList>

namespace corvant {

// One keyboard event as the shortcut matchers see it, independent of any window: filled from
// a QKeyEvent by the platform layer (KeyEventTranslation.h) or directly by tests.
struct KeyEventData {
    enum class Kind { Press, Repeat, Release };

    Kind kind = Kind::Press;
    keys::Logical logicalKey = 0;
    keys::Physical physicalKey = 0;
    // Physical keys held down after this event (a pressed key is included, a released one
    // is not), ascending.
    QList<keys::Physical> held;
    // Modifier state after this event; either side of a modifier counts.
    bool alt = false;
    bool control = false;
    bool shift = false;
    bool meta = false;
    // A text field has the keyboard focus.
    bool editingText = false;

    bool isHeld(keys::Physical key) const { return held.contains(key); }

    // Sets held and fills the four modifier flags from the held modifier keys.
    void setHeld(QList<keys::Physical> keysDown);
};

} // namespace corvant
