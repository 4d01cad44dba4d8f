/*
 * Turns one key event into a capture Outcome for the capture dialogs. Both public rules first pass
 * the event through preliminary, which settles non-press events and Escape. They then ignore a
 * modifier pressed alone, so the user can hold modifiers before the main key. shortcutKey accepts
 * only a usable binding whose signature is free; toolKey accepts a free plain letter or a
 * toolbar-usable binding whose signature is free.
 */
#include "setup/settings/CaptureRules.h"

#include "tiling/model/TilingToolKeys.h"

namespace corvant::capture {

namespace {

// The binding of key together with the modifiers held in this event, in the order alt, control,
// shift, meta.
TilingBinding heldBinding(const KeyEventData& event, keys::Logical key) {
    return TilingBinding(key, event.alt, event.control, event.shift, event.meta);
}

// Releases and auto-repeats are swallowed; Escape cancels.
bool preliminary(const KeyEventData& event, Outcome& outcome) {
    // Returns true with outcome filled when the event is settled here; an empty Outcome is kind
    // Ignore.
    if (event.kind != KeyEventData::Kind::Press) {
        outcome = {};
        return true;
    }
    if (event.logicalKey == keys::logical::escape) {
        outcome = {Outcome::Cancel, {}, 0};
        return true;
    }
    return false;
}

} // namespace

bool isModifierKey(keys::Logical key) {
    return keys::isModifierLogical(key);
}

Outcome shortcutKey(const KeyEventData& event, const QStringList& takenSignatures) {
    Outcome outcome;
    if (preliminary(event, outcome))
        return outcome;
    // A modifier alone is Ignore, not Refuse, so the dialog keeps waiting while Ctrl or Alt is
    // held.
    if (isModifierKey(event.logicalKey))
        return {};
    const TilingBinding binding = heldBinding(event, event.logicalKey);
    // Refused when the binding is not usable or another binding already has the same signature.
    if (binding.usable() && !takenSignatures.contains(binding.signature()))
        return {Outcome::Binding, binding, 0};
    return {Outcome::Refuse, {}, 0};
}

Outcome toolKey(const KeyEventData& event, const QList<keys::Physical>& takenLetters,
                const QStringList& takenSignatures) {
    Outcome outcome;
    if (preliminary(event, outcome))
        return outcome;
    // AltGr pressed alone is ignored here as well as the four modifiers.
    if (isModifierKey(event.logicalKey) || event.logicalKey == keys::logical::altGraph)
        return {};
    // Letters are recognised by their physical code in the keyA to keyZ range, not by the
    // character the layout produces.
    const bool letterKey =
        event.physicalKey >= keys::physical::keyA && event.physicalKey <= keys::physical::keyZ;
    const bool plainLetter =
        letterKey && !event.alt && !event.control && !event.shift && !event.meta;
    // Only a letter with no modifier held becomes a Letter; Ctrl+A and the like go on as bindings
    // below.
    if (plainLetter) {
        if (!takenLetters.contains(event.physicalKey))
            return {Outcome::Letter, {}, event.physicalKey};
        return {Outcome::Refuse, {}, 0};
    }
    keys::Logical key = event.logicalKey;
    // A numpad key takes its numpad meaning from its physical key, so the same key records one
    // binding whether Num Lock is on or off.
    for (const TilingToolKeys::NumpadKey& numpad : TilingToolKeys::numpadKeys()) {
        if (numpad.physical == event.physicalKey)
            key = numpad.logical;
    }
    const TilingBinding binding = heldBinding(event, key);
    if (binding.toolbarUsable() && !takenSignatures.contains(binding.signature()))
        return {Outcome::Binding, binding, 0};
    return {Outcome::Refuse, {}, 0};
}

} // namespace corvant::capture
