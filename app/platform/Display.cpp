#include "platform/Display.h"

#include <QtGlobal>

namespace corvant::platform {

QString missingDisplayMessage() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        return QStringLiteral(
            "corvant: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
            "Start it inside a graphical session, or under a virtual X server:\n"
            "  xvfb-run -a -s \"-screen 0 1920x1080x24\" corvant");
    }
#endif
    return {};
}

} // namespace corvant::platform

#ifdef Q_OS_WIN
#include <QSettings>
#endif

namespace corvant::platform {

bool systemPrefersDark() {
#ifdef Q_OS_WIN
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\"
                       "Personalize"),
        QSettings::NativeFormat);
    const QVariant light = personalize.value(QStringLiteral("AppsUseLightTheme"));
    return light.isValid() && light.toInt() == 0;
#else
    return qEnvironmentVariable("GTK_THEME").contains(QLatin1String("dark"), Qt::CaseInsensitive);
#endif
}

} // namespace corvant::platform
