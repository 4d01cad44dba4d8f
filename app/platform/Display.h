#pragma once

#include <QString>

namespace corvant::platform {

// Empty when a graphical session can be reached; otherwise what to tell the user instead of
// letting the toolkit abort.
QString missingDisplayMessage();

} // namespace corvant::platform

namespace corvant::platform {

// Whether the system asks applications for a dark look. Windows: the personalisation setting
// for applications; elsewhere: a GTK theme whose name says dark.
bool systemPrefersDark();

// Whether the user asked for less motion on screen. Windows: "Show animations in Windows" off;
// elsewhere: the GTK setting gtk-enable-animations off, or CORVANT_REDUCED_MOTION=1.
bool systemPrefersReducedMotion();

// The user's text size setting as a factor, clamped to 1.0 … 1.5. Windows: the accessibility
// "Text size"; elsewhere 1.0 unless CORVANT_TEXT_SCALE asks for more.
double systemTextScale();

} // namespace corvant::platform
