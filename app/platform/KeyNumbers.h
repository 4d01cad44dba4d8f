#pragma once

#include <QString>

// Stored key numbers. Key bindings are saved by these numbers, so they are part of the
// settings file format and must never change.
namespace corvant::keys {

// What a key means: printable keys by the code point of the unshifted character, named keys
// in two planes above 32 bits.
using Logical = quint64;
// Where a key sits: 0x70000 + the USB HID usage id (Keyboard/Keypad page).
using Physical = quint32;

namespace logical {
inline constexpr Logical space = 32;
inline constexpr Logical digit0 = 48;
inline constexpr Logical letterA = 97;
constexpr Logical letter(int index) {
    return letterA + static_cast<Logical>(index);
}

inline constexpr Logical backspace = 0x00100000008;
inline constexpr Logical tab = 0x00100000009;
inline constexpr Logical enter = 0x0010000000d;
inline constexpr Logical escape = 0x0010000001b;
inline constexpr Logical del = 0x0010000007f;
inline constexpr Logical altGraph = 0x00100000103;
inline constexpr Logical capsLock = 0x00100000104;
inline constexpr Logical numLock = 0x0010000010a;
inline constexpr Logical scrollLock = 0x0010000010c;
inline constexpr Logical arrowDown = 0x00100000301;
inline constexpr Logical arrowLeft = 0x00100000302;
inline constexpr Logical arrowRight = 0x00100000303;
inline constexpr Logical arrowUp = 0x00100000304;
inline constexpr Logical end = 0x00100000305;
inline constexpr Logical home = 0x00100000306;
inline constexpr Logical pageDown = 0x00100000307;
inline constexpr Logical pageUp = 0x00100000308;
inline constexpr Logical insert = 0x00100000407;
inline constexpr Logical contextMenu = 0x00100000505;
inline constexpr Logical pause = 0x00100000509;
inline constexpr Logical printScreen = 0x00100000608;
inline constexpr Logical f1 = 0x00100000801;
inline constexpr Logical f24 = 0x00100000818;
// F1 ... F24 for n = 1 ... 24.
constexpr Logical function(int n) {
    return f1 + static_cast<Logical>(n - 1);
}

inline constexpr Logical controlLeft = 0x00200000100;
inline constexpr Logical controlRight = 0x00200000101;
inline constexpr Logical shiftLeft = 0x00200000102;
inline constexpr Logical shiftRight = 0x00200000103;
inline constexpr Logical altLeft = 0x00200000104;
inline constexpr Logical altRight = 0x00200000105;
inline constexpr Logical metaLeft = 0x00200000106;
inline constexpr Logical metaRight = 0x00200000107;
inline constexpr Logical numpadEnter = 0x0020000020d;
inline constexpr Logical numpadMultiply = 0x0020000022a;
inline constexpr Logical numpadAdd = 0x0020000022b;
inline constexpr Logical numpadSubtract = 0x0020000022d;
inline constexpr Logical numpadDecimal = 0x0020000022e;
inline constexpr Logical numpadDivide = 0x0020000022f;
inline constexpr Logical numpad0 = 0x00200000230;
constexpr Logical numpadDigit(int digit) {
    return numpad0 + static_cast<Logical>(digit);
}
} // namespace logical

namespace physical {
constexpr Physical usage(int id) {
    return 0x70000u + static_cast<Physical>(id);
}

inline constexpr Physical keyA = usage(0x04);
inline constexpr Physical keyZ = usage(0x1D);
constexpr Physical letter(int index) {
    return keyA + static_cast<Physical>(index);
}
inline constexpr Physical digit1 = usage(0x1E); // 1 ... 9, then 0 at 0x27
inline constexpr Physical digit0 = usage(0x27);
inline constexpr Physical enter = usage(0x28);
inline constexpr Physical escape = usage(0x29);
inline constexpr Physical backspace = usage(0x2A);
inline constexpr Physical tab = usage(0x2B);
inline constexpr Physical space = usage(0x2C);
inline constexpr Physical minus = usage(0x2D);
inline constexpr Physical equal = usage(0x2E);
inline constexpr Physical bracketLeft = usage(0x2F);
inline constexpr Physical bracketRight = usage(0x30);
inline constexpr Physical backslash = usage(0x31);
inline constexpr Physical semicolon = usage(0x33);
inline constexpr Physical quote = usage(0x34);
inline constexpr Physical backquote = usage(0x35);
inline constexpr Physical comma = usage(0x36);
inline constexpr Physical period = usage(0x37);
inline constexpr Physical slash = usage(0x38);
inline constexpr Physical capsLock = usage(0x39);
inline constexpr Physical f1 = usage(0x3A); // F1 ... F12 up to 0x45
inline constexpr Physical printScreen = usage(0x46);
inline constexpr Physical scrollLock = usage(0x47);
inline constexpr Physical pause = usage(0x48);
inline constexpr Physical insert = usage(0x49);
inline constexpr Physical home = usage(0x4A);
inline constexpr Physical pageUp = usage(0x4B);
inline constexpr Physical del = usage(0x4C);
inline constexpr Physical end = usage(0x4D);
inline constexpr Physical pageDown = usage(0x4E);
inline constexpr Physical arrowRight = usage(0x4F);
inline constexpr Physical arrowLeft = usage(0x50);
inline constexpr Physical arrowDown = usage(0x51);
inline constexpr Physical arrowUp = usage(0x52);
inline constexpr Physical numLock = usage(0x53);
inline constexpr Physical numpadDivide = usage(0x54);
inline constexpr Physical numpadMultiply = usage(0x55);
inline constexpr Physical numpadSubtract = usage(0x56);
inline constexpr Physical numpadAdd = usage(0x57);
inline constexpr Physical numpadEnter = usage(0x58);
inline constexpr Physical numpad1 = usage(0x59); // 1 ... 9 up to 0x61
inline constexpr Physical numpad0 = usage(0x62);
inline constexpr Physical numpadDecimal = usage(0x63);
inline constexpr Physical intlBackslash = usage(0x64);
inline constexpr Physical contextMenu = usage(0x65);
inline constexpr Physical f13 = usage(0x68); // F13 ... F24 up to 0x73
inline constexpr Physical f24 = usage(0x73);
inline constexpr Physical controlLeft = usage(0xE0);
inline constexpr Physical shiftLeft = usage(0xE1);
inline constexpr Physical altLeft = usage(0xE2);
inline constexpr Physical metaLeft = usage(0xE3);
inline constexpr Physical controlRight = usage(0xE4);
inline constexpr Physical shiftRight = usage(0xE5);
inline constexpr Physical altRight = usage(0xE6);
inline constexpr Physical metaRight = usage(0xE7);

// F1 ... F24 for n = 1 ... 24.
constexpr Physical function(int n) {
    return n <= 12 ? f1 + (n - 1) : f13 + (n - 13);
}
// Numpad 0 ... 9.
constexpr Physical numpadDigit(int digit) {
    return digit == 0 ? numpad0 : numpad1 + (digit - 1);
}
} // namespace physical

// The keys a reader accepts: the printable keys listed above and the named keys.
bool isKnownLogical(Logical key);
// The printed name of a logical key ("A", "Page Up", "Numpad 7"); empty when it has none.
QString logicalKeyName(Logical key);
// One of the sixteen numpad keys (0-9, Add, Subtract, Multiply, Divide, Decimal, Enter).
bool isNumpadLogical(Logical key);

// Every physical key of the stored table.
bool isKnownPhysical(Physical key);
// Index 0-25 of a letter key A-Z; -1 for any other key.
int letterIndex(Physical key);
// Alt, Control, Shift or Meta, left or right.
bool isModifierPhysical(Physical key);
bool isModifierLogical(Logical key);

} // namespace corvant::keys
