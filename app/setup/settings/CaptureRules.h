#pragma once

#include "platform/KeyEventData.h"
#include "tiling/model/TilingBinding.h"

#include <QList>
#include <QStringList>

namespace corvant::capture {

// What one key event means to a capture dialog.
struct Outcome {
    enum Kind {
        Ignore,  // wait for the next key (a release, a repeat, a modifier alone)
        Cancel,  // Escape: close with nothing
        Refuse,  // show the refusal and keep waiting
        Binding, // close with `binding`
        Letter,  // close with the physical letter `letter` (reached through the prefix)
    };
    Kind kind = Ignore;
    TilingBinding binding;
    keys::Physical letter = 0;
};

// Whether a logical key is Alt, Control, Shift or Meta of either side.
bool isModifierKey(keys::Logical key);

// A modifier binding for moving, chain navigation or a window action: accepted when usable and
// its signature is not taken.
Outcome shortcutKey(const KeyEventData& event, const QStringList& takenSignatures);

// A toolbar entry's key: a free plain letter A–Z (no modifier held), or a binding of its own that
// is toolbar-usable and not taken. Numpad keys are recorded by their numpad meaning whatever the
// Num Lock state; AltGr alone is ignored.
Outcome toolKey(const KeyEventData& event, const QList<keys::Physical>& takenLetters,
                const QStringList& takenSignatures);

} // namespace corvant::capture
