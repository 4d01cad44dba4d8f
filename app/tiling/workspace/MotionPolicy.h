#pragma once

namespace corvant {

// Whether windows and the canvas may move smoothly: not when animations are switched off (tests,
// screenshots) nor when the system asks for reduced motion. Off, every change shows its final
// state at once.
bool motionAllowed();

} // namespace corvant
