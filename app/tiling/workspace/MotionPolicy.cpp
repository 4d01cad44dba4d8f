/*
 * Motion is allowed only while theme animations are on and reduced motion, read once, is off.
 */
#include "tiling/workspace/MotionPolicy.h"

#include "platform/Display.h"
#include "ui/theme/Theme.h"

namespace corvant {

bool motionAllowed() {
    static const bool reduced = platform::systemPrefersReducedMotion();
    return Theme::animationsEnabled() && !reduced;
}

} // namespace corvant
