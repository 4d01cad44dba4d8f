#pragma once

#include "platform/KeyEventData.h"

#include <Qt>

class QKeyEvent;
class QWidget;

namespace corvant::platform {

// The physical key of a native scan code of this system (X11/Wayland key code on Linux, set-1
// scan code on Windows); 0 when unknown or when the system reports none.
keys::Physical physicalFromNativeScanCode(quint32 scanCode);

// A best guess of the physical key from Qt's key code alone (for events without a scan code,
// such as synthesized ones): the key's place on a US layout, left modifiers.
keys::Physical physicalFromQtKey(int qtKey, Qt::KeyboardModifiers modifiers);

// The logical key of a Qt key code: printable keys by their unshifted character on a US
// layout, named keys by their stored numbers; modifiers by the side of the physical key.
keys::Logical logicalFromQtKey(int qtKey, Qt::KeyboardModifiers modifiers, keys::Physical physical);

// Keeps the set of physical keys held down across key events and turns each QKeyEvent into
// the value the shortcut matchers read. One tracker per top-level window.
class KeyTracker {
public:
    KeyEventData translate(const QKeyEvent& event, bool editingText);
    // Forgets every held key (call when the window loses the keyboard).
    void clear() { m_held.clear(); }
    const QList<keys::Physical>& held() const { return m_held; }

private:
    void syncModifiers(Qt::KeyboardModifiers modifiers);

    QList<keys::Physical> m_held;
};

// Whether the widget with the keyboard focus is an editable text field, or lies inside one.
bool isEditingText(const QWidget* focus);

} // namespace corvant::platform
