/*
 * Turns a Qt key event into a KeyEventData carrying a physical key (a place on the keyboard) and a
 * logical key (its meaning in the layout), and tracks which physical keys are held. The physical
 * key comes from the native scan code when the platform gives one, otherwise from the Qt key
 * through the lookup tables. The logical key is derived from the Qt key and modifiers; on Windows
 * it is replaced by the layout's character for the virtual key. KeyTracker keeps the held list
 * across events and repairs modifiers from the flags of ordinary keys.
 */
#include "platform/desktop/KeyEventTranslation.h"

#include "platform/ScanCodes.h"

#include <QKeyEvent>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace corvant::platform {

namespace {

using namespace keys;

// One row of the named-key table; several Qt keys may share a row's physical and logical values,
// as Backtab does with Tab.
struct QtKeyPair {
    int qtKey;
    Physical physical;
    Logical logical;
};

// Named keys: Qt key -> physical place and logical key.
constexpr QtKeyPair namedKeys[] = {
    {Qt::Key_Escape, physical::escape, logical::escape},
    {Qt::Key_Tab, physical::tab, logical::tab},
    {Qt::Key_Backtab, physical::tab, logical::tab},
    {Qt::Key_Backspace, physical::backspace, logical::backspace},
    {Qt::Key_Return, physical::enter, logical::enter},
    {Qt::Key_Enter, physical::numpadEnter, logical::numpadEnter},
    {Qt::Key_Insert, physical::insert, logical::insert},
    {Qt::Key_Delete, physical::del, logical::del},
    {Qt::Key_Pause, physical::pause, logical::pause},
    {Qt::Key_Print, physical::printScreen, logical::printScreen},
    {Qt::Key_SysReq, physical::printScreen, logical::printScreen},
    {Qt::Key_Home, physical::home, logical::home},
    {Qt::Key_End, physical::end, logical::end},
    {Qt::Key_Left, physical::arrowLeft, logical::arrowLeft},
    {Qt::Key_Up, physical::arrowUp, logical::arrowUp},
    {Qt::Key_Right, physical::arrowRight, logical::arrowRight},
    {Qt::Key_Down, physical::arrowDown, logical::arrowDown},
    {Qt::Key_PageUp, physical::pageUp, logical::pageUp},
    {Qt::Key_PageDown, physical::pageDown, logical::pageDown},
    {Qt::Key_CapsLock, physical::capsLock, logical::capsLock},
    {Qt::Key_NumLock, physical::numLock, logical::numLock},
    {Qt::Key_ScrollLock, physical::scrollLock, logical::scrollLock},
    {Qt::Key_Menu, physical::contextMenu, logical::contextMenu},
    {Qt::Key_Space, physical::space, logical::space},
    {Qt::Key_Shift, physical::shiftLeft, logical::shiftLeft},
    {Qt::Key_Control, physical::controlLeft, logical::controlLeft},
    {Qt::Key_Alt, physical::altLeft, logical::altLeft},
    {Qt::Key_AltGr, physical::altRight, logical::altRight},
    {Qt::Key_Meta, physical::metaLeft, logical::metaLeft},
    {Qt::Key_Super_L, physical::metaLeft, logical::metaLeft},
    {Qt::Key_Super_R, physical::metaRight, logical::metaRight},
};

// Printable keys of a US layout: unshifted character, shifted Qt key, physical place.
struct PrintablePair {
    // Compared directly against Qt key codes, which for printable ASCII equal the character, so
    // u'1' matches Qt::Key_1.
    char16_t plain;
    int shiftedQtKey;
    Physical physical;
};

// Digits 2 to 9 are taken as the codes after digit1, while 0 has its own entry.
constexpr PrintablePair printableKeys[] = {
    {u'1', Qt::Key_Exclam, physical::digit1},
    {u'2', Qt::Key_At, physical::digit1 + 1},
    {u'3', Qt::Key_NumberSign, physical::digit1 + 2},
    {u'4', Qt::Key_Dollar, physical::digit1 + 3},
    {u'5', Qt::Key_Percent, physical::digit1 + 4},
    {u'6', Qt::Key_AsciiCircum, physical::digit1 + 5},
    {u'7', Qt::Key_Ampersand, physical::digit1 + 6},
    {u'8', Qt::Key_Asterisk, physical::digit1 + 7},
    {u'9', Qt::Key_ParenLeft, physical::digit1 + 8},
    {u'0', Qt::Key_ParenRight, physical::digit0},
    {u'-', Qt::Key_Underscore, physical::minus},
    {u'=', Qt::Key_Plus, physical::equal},
    {u'[', Qt::Key_BraceLeft, physical::bracketLeft},
    {u']', Qt::Key_BraceRight, physical::bracketRight},
    {u'\\', Qt::Key_Bar, physical::backslash},
    {u';', Qt::Key_Colon, physical::semicolon},
    {u'\'', Qt::Key_QuoteDbl, physical::quote},
    {u'`', Qt::Key_AsciiTilde, physical::backquote},
    {u',', Qt::Key_Less, physical::comma},
    {u'.', Qt::Key_Greater, physical::period},
    {u'/', Qt::Key_Question, physical::slash},
};

// Numpad keys by the Qt key they report with Num Lock on.
struct NumpadPair {
    int qtKey;
    Physical physical;
    Logical logical;
};

// Looked up only when Qt sets KeypadModifier, because Qt reports these numpad keys with the same
// codes as their main-keyboard counterparts.
constexpr NumpadPair numpadKeys[] = {
    {Qt::Key_Asterisk, physical::numpadMultiply, logical::numpadMultiply},
    {Qt::Key_Plus, physical::numpadAdd, logical::numpadAdd},
    {Qt::Key_Minus, physical::numpadSubtract, logical::numpadSubtract},
    {Qt::Key_Slash, physical::numpadDivide, logical::numpadDivide},
    {Qt::Key_Period, physical::numpadDecimal, logical::numpadDecimal},
    {Qt::Key_Comma, physical::numpadDecimal, logical::numpadDecimal},
    {Qt::Key_Enter, physical::numpadEnter, logical::numpadEnter},
    {Qt::Key_Return, physical::numpadEnter, logical::numpadEnter},
};

// Modifier keys of one kind (left, right) with the Qt flag that reports them.
struct ModifierFamily {
    Physical left;
    Physical right;
    Qt::KeyboardModifier flag;
};

// Each family is checked by syncModifiers against the held list through its left and right keys.
constexpr ModifierFamily modifierFamilies[] = {
    {physical::shiftLeft, physical::shiftRight, Qt::ShiftModifier},
    {physical::controlLeft, physical::controlRight, Qt::ControlModifier},
    {physical::altLeft, physical::altRight, Qt::AltModifier},
    {physical::metaLeft, physical::metaRight, Qt::MetaModifier},
};

// Gives the side-specific logical key of a modifier's physical key, and 0 for any other key, which
// lets logicalFromQtKey fall through.
Logical modifierLogical(Physical key) {
    switch (key) {
    case physical::controlLeft:
        return logical::controlLeft;
    case physical::controlRight:
        return logical::controlRight;
    case physical::shiftLeft:
        return logical::shiftLeft;
    case physical::shiftRight:
        return logical::shiftRight;
    case physical::altLeft:
        return logical::altLeft;
    case physical::altRight:
        return logical::altRight;
    case physical::metaLeft:
        return logical::metaLeft;
    case physical::metaRight:
        return logical::metaRight;
    default:
        return 0;
    }
}

#ifdef Q_OS_WIN
// The unshifted character of a Windows virtual key in the current layout; 0 when none.
Logical logicalFromVirtualKey(quint32 virtualKey) {
    // Virtual key codes for letters and digits equal their upper-case ASCII codes. Letters map to
    // offsets from letterA, and digits are returned as their own code point.
    if ((virtualKey >= 'A' && virtualKey <= 'Z'))
        return virtualKey - 'A' + logical::letterA;
    if (virtualKey >= '0' && virtualKey <= '9')
        return virtualKey;
    // MapVirtualKeyW sets the top bit for dead keys, which the mask removes. Space, control codes
    // and DEL then count as no character.
    const UINT character = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_CHAR) & 0x7FFFu;
    if (character < 0x21 || character == 0x7F)
        return 0;
    return QChar(static_cast<char16_t>(character)).toLower().unicode();
}
#endif

} // namespace

keys::Physical physicalFromNativeScanCode(quint32 scanCode) {
    // Zero means Qt had no scan code. Platforms without a scan-code table also give 0, so
    // translate falls back to the Qt key.
    if (scanCode == 0)
        return 0;
#ifdef Q_OS_WIN
    return physicalFromWindowsScanCode(scanCode);
#elif defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    return physicalFromXkbKeycode(scanCode);
#else
    return 0;
#endif
}

keys::Physical physicalFromQtKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    // The numpad is checked first. Key_5 with KeypadModifier gives numpadDigit(5); without it,
    // Key_5 matches the plain '5' entry of printableKeys and gives the main digit key.
    if (modifiers & Qt::KeypadModifier) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return physical::numpadDigit(qtKey - Qt::Key_0);
        for (const auto& pair : numpadKeys) {
            if (pair.qtKey == qtKey)
                return pair.physical;
        }
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return physical::letter(qtKey - Qt::Key_A);
    // Qt's F1 to F24 codes are consecutive, so Key_F5 gives function(5); letters likewise map
    // Key_C to letter(2).
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return physical::function(qtKey - Qt::Key_F1 + 1);
    for (const auto& pair : namedKeys) {
        if (pair.qtKey == qtKey)
            return pair.physical;
    }
    // Either character of a US key finds its place: Key_Plus matches the shifted side of '=' and
    // gives physical::equal.
    for (const auto& pair : printableKeys) {
        if (pair.plain == qtKey || pair.shiftedQtKey == qtKey)
            return pair.physical;
    }
    return 0;
}

keys::Logical logicalFromQtKey(int qtKey, Qt::KeyboardModifiers modifiers,
                               keys::Physical physical) {
    // A modifier's logical key follows the side of its physical key whatever Qt reports as the
    // key.
    if (const Logical modifier = modifierLogical(physical))
        return modifier;
    if (modifiers & Qt::KeypadModifier) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return logical::numpadDigit(qtKey - Qt::Key_0);
        for (const auto& pair : numpadKeys) {
            if (pair.qtKey == qtKey)
                return pair.logical;
        }
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return logical::letter(qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return logical::function(qtKey - Qt::Key_F1 + 1);
    for (const auto& pair : namedKeys) {
        if (pair.qtKey == qtKey)
            return pair.logical;
    }
    for (const auto& pair : printableKeys) {
        // A shifted symbol maps to the unshifted character only while Shift is held, so Key_Exclam
        // with Shift gives '1'. Without Shift it falls to the general case and stays '!'.
        if (pair.plain == qtKey || ((modifiers & Qt::ShiftModifier) && pair.shiftedQtKey == qtKey))
            return pair.plain;
    }
    // Any other character: its lower-case code point (never one of the stored named keys).
    if (qtKey > 0x20 && qtKey < 0x110000 && qtKey != 0x7F)
        return QChar::toLower(static_cast<char32_t>(qtKey));
    // Control codes, space, DEL and codes beyond Unicode give 0.
    return 0;
}

KeyEventData KeyTracker::translate(const QKeyEvent& event, bool editingText) {
    KeyEventData data;
    const int qtKey = event.key();
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    data.physicalKey = physicalFromNativeScanCode(event.nativeScanCode());
    if (data.physicalKey == 0)
        data.physicalKey = physicalFromQtKey(qtKey, modifiers);
    data.logicalKey = logicalFromQtKey(qtKey, modifiers, data.physicalKey);
#ifdef Q_OS_WIN
    // Modifiers and numpad keys keep the Qt-derived logical key; every other key takes the
    // layout's unshifted character when Windows has one.
    if (!keys::isModifierPhysical(data.physicalKey) && !(modifiers & Qt::KeypadModifier)) {
        if (const Logical fromLayout = logicalFromVirtualKey(event.nativeVirtualKey()))
            data.logicalKey = fromLayout;
    }
#endif
    const bool release = event.type() == QEvent::KeyRelease;
    data.kind =
        release ? KeyEventData::Kind::Release
                : (event.isAutoRepeat() ? KeyEventData::Kind::Repeat : KeyEventData::Kind::Press);
    // Only ordinary keys repair the modifiers; a modifier's own event is handled by the held-list
    // update below.
    if (!keys::isModifierPhysical(data.physicalKey))
        syncModifiers(modifiers);
    // Keys with no known physical place are not tracked. A release removes the key, and a press or
    // repeat adds it only once.
    if (data.physicalKey != 0) {
        if (release)
            m_held.removeAll(data.physicalKey);
        else if (!m_held.contains(data.physicalKey))
            m_held.append(data.physicalKey);
    }
    data.setHeld(m_held);
    data.editingText = editingText;
    return data;
}

// Repairs the held modifiers from the flags Qt reports with an ordinary key: a modifier
// pressed while another window had the focus is added, one released there is dropped.
// Right Alt stays, because AltGr is not reported as Alt on every system.
void KeyTracker::syncModifiers(Qt::KeyboardModifiers modifiers) {
    // Either side in the held list counts as held. When the flag is set but no side is held, the
    // left key is added, so Ctrl pressed in another window followed by 'S' here adds controlLeft.
    for (const auto& family : modifierFamilies) {
        const bool held = m_held.contains(family.left) || m_held.contains(family.right);
        if ((modifiers & family.flag) && !held) {
            m_held.append(family.left);
        } else if (!(modifiers & family.flag) && held) {
            m_held.removeAll(family.left);
            if (family.right != physical::altRight)
                m_held.removeAll(family.right);
        }
    }
}

} // namespace corvant::platform
