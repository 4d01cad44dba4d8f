/*
 * Names and classifies the stored key numbers. logicalKeyName is the single test behind
 * isKnownLogical. The physical checks are range tests on the HID usage id left after subtracting
 * usage(0).
 */
#include "platform/KeyNumbers.h"

#include <array>

namespace corvant::keys {

namespace {

struct NamedKey {
    Logical key;
    const char* name;
};

// Named logical keys with their printed names (F-keys and numpad digits are computed).
constexpr std::array namedKeys{
    NamedKey{logical::backspace, "Backspace"},
    NamedKey{logical::tab, "Tab"},
    NamedKey{logical::enter, "Enter"},
    NamedKey{logical::escape, "Escape"},
    NamedKey{logical::del, "Delete"},
    NamedKey{logical::altGraph, "Alt Graph"},
    NamedKey{logical::capsLock, "Caps Lock"},
    NamedKey{logical::numLock, "Num Lock"},
    NamedKey{logical::scrollLock, "Scroll Lock"},
    NamedKey{logical::arrowDown, "Arrow Down"},
    NamedKey{logical::arrowLeft, "Arrow Left"},
    NamedKey{logical::arrowRight, "Arrow Right"},
    NamedKey{logical::arrowUp, "Arrow Up"},
    NamedKey{logical::end, "End"},
    NamedKey{logical::home, "Home"},
    NamedKey{logical::pageDown, "Page Down"},
    NamedKey{logical::pageUp, "Page Up"},
    NamedKey{logical::insert, "Insert"},
    NamedKey{logical::contextMenu, "Context Menu"},
    NamedKey{logical::pause, "Pause"},
    NamedKey{logical::printScreen, "Print Screen"},
    NamedKey{logical::controlLeft, "Control Left"},
    NamedKey{logical::controlRight, "Control Right"},
    NamedKey{logical::shiftLeft, "Shift Left"},
    NamedKey{logical::shiftRight, "Shift Right"},
    NamedKey{logical::altLeft, "Alt Left"},
    NamedKey{logical::altRight, "Alt Right"},
    NamedKey{logical::metaLeft, "Meta Left"},
    NamedKey{logical::metaRight, "Meta Right"},
    NamedKey{logical::numpadEnter, "Numpad Enter"},
    NamedKey{logical::numpadMultiply, "Numpad Multiply"},
    NamedKey{logical::numpadAdd, "Numpad Add"},
    NamedKey{logical::numpadSubtract, "Numpad Subtract"},
    NamedKey{logical::numpadDecimal, "Numpad Decimal"},
    NamedKey{logical::numpadDivide, "Numpad Divide"},
};

// Only lower-case letters, digits and the listed punctuation are stored as printable keys. 'a'
// (97) counts; 'A' (65) does not.
constexpr bool isPrintable(Logical key) {
    if ((key >= 'a' && key <= 'z') || (key >= '0' && key <= '9'))
        return true;
    switch (key) {
    case ' ':
    case '-':
    case ',':
    case '.':
    case '/':
    case ';':
    case '=':
    case '[':
    case '\\':
    case ']':
    case '`':
    case '\'':
        return true;
    default:
        return false;
    }
}

} // namespace

bool isNumpadLogical(Logical key) {
    return (key >= logical::numpad0 && key <= logical::numpadDigit(9)) ||
           key == logical::numpadEnter || key == logical::numpadMultiply ||
           key == logical::numpadAdd || key == logical::numpadSubtract ||
           key == logical::numpadDecimal || key == logical::numpadDivide;
}

bool isKnownLogical(Logical key) {
    return !logicalKeyName(key).isEmpty();
}

QString logicalKeyName(Logical key) {
    // Checked before isPrintable, which also accepts ' ' and would print a blank.
    if (key == logical::space)
        return QStringLiteral("Space");
    if (isPrintable(key))
        return QString(QChar(static_cast<char16_t>(key))).toUpper();
    if (key >= logical::f1 && key <= logical::f24)
        return QStringLiteral("F%1").arg(key - logical::f1 + 1);
    if (key >= logical::numpad0 && key <= logical::numpadDigit(9))
        return QStringLiteral("Numpad %1").arg(key - logical::numpad0);
    // Linear search over the table; unlisted numbers end with an empty name.
    for (const auto& named : namedKeys) {
        if (named.key == key)
            return QString::fromLatin1(named.name);
    }
    return {};
}

bool isKnownPhysical(Physical key) {
    // Also keeps the subtraction below from wrapping around the unsigned type.
    if (key < physical::usage(0x04))
        return false;
    const Physical id = key - physical::usage(0);
    // Accepted ids are the spans 0x04–0x2C, 0x39–0x63, 0x68–0x73 and 0xE0–0xE7.
    return (id >= 0x04 && id <= 0x2C) || (id >= 0x39 && id <= 0x63) || (id >= 0x68 && id <= 0x73) ||
           (id >= 0xE0 && id <= 0xE7);
}

int letterIndex(Physical key) {
    if (key < physical::keyA || key > physical::keyZ)
        return -1;
    // A to Z are contiguous usages: usage(0x06) gives 2.
    return static_cast<int>(key - physical::keyA);
}

bool isModifierPhysical(Physical key) {
    // All eight modifier usages lie together from 0xE0 to 0xE7.
    return key >= physical::controlLeft && key <= physical::metaRight;
}

bool isModifierLogical(Logical key) {
    // The eight logical modifiers are consecutive, from controlLeft to metaRight.
    return key >= logical::controlLeft && key <= logical::metaRight;
}

} // namespace corvant::keys
