#pragma once

#include "platform/KeyNumbers.h"

namespace corvant::platform {

// The physical key of an X11/Wayland key code (the evdev code + 8); 0 when unknown.
keys::Physical physicalFromXkbKeycode(quint32 keycode);

// The physical key of a Windows set-1 scan code as Qt reports it (low byte the code, 0x100
// for the extended prefix E0); 0 when unknown.
keys::Physical physicalFromWindowsScanCode(quint32 scanCode);

} // namespace corvant::platform
