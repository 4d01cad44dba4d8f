#pragma once

#include "platform/KeyNumbers.h"
#include "tiling/model/TilingBinding.h"

#include <QString>

#include <array>
#include <optional>

namespace corvant {

// Tables and key rules of the toolbar shortcuts: the toolbar names with their default
// letters, the numpad pairs, and what a prefix key looks like to other shortcuts.
class TilingToolKeys {
public:
    static constexpr int toolbarCount = 25;

    struct NumpadKey {
        keys::Physical physical;
        keys::Logical logical;
    };

    // The 25 toolbar names in their fixed order.
    static const std::array<QString, toolbarCount>& toolbarNames();
    // Position of a toolbar name in toolbarNames(); -1 when unknown.
    static int toolbarIndex(const QString& name);
    // Default physical letter key of the toolbar entry at index.
    static keys::Physical defaultLetter(int index);
    // The names that older files may lack: they get their default letter when missing.
    static bool isOptional(int index);

    // The sixteen physical numpad keys with their logical keys.
    static const std::array<NumpadKey, 16>& numpadKeys();
    // The physical numpad key of a logical numpad key; nothing for other keys.
    static std::optional<keys::Physical> numpadPhysical(keys::Logical logical);

    // "Right Alt", "Left Alt", otherwise "Key " + the HID usage in decimal.
    static QString keyLabel(keys::Physical key);

    // Right/Left Alt, Left/Right Control, Left/Right Meta, Print Screen, Caps Lock,
    // F13-F24, numpad 0-9.
    static bool isAllowedPrefix(keys::Physical key);
    // The binding that prefix + letter looks like: Alt/Control/Meta + the letter for a
    // modifier prefix; nothing for any other prefix or a key that is not a letter.
    static std::optional<TilingBinding> prefixBinding(keys::Physical prefix, keys::Physical letter);
    // The binding of the prefix key pressed alone, without modifiers (a numpad prefix as its
    // logical numpad key); nothing for a key that is not an allowed prefix.
    static std::optional<TilingBinding> prefixKeyBinding(keys::Physical prefix);
    // Signature of prefixKeyBinding; empty when there is none.
    static QString prefixSignature(keys::Physical prefix);
};

} // namespace corvant
