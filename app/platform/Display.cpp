/*
 * Reads the desktop's hints for the interface: whether a display can be reached, dark appearance,
 * reduced motion and text size. On Windows these come from the registry and system parameters.
 * Elsewhere they come from environment variables and the GTK settings.ini under XDG_CONFIG_HOME,
 * or ~/.config when that is unset. The gtk-4.0 file is read before gtk-3.0, and a file that does
 * not decide passes on to the next.
 */
#include "platform/Display.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <algorithm>

namespace corvant::platform {

QString missingDisplayMessage() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Any one of the three variables suppresses the message, because a platform plugin chosen
    // through QT_QPA_PLATFORM may need neither display variable.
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
#include <qt_windows.h>
#endif

namespace corvant::platform {

bool systemPrefersDark() {
#ifdef Q_OS_WIN
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\"
                       "Personalize"),
        QSettings::NativeFormat);
    const QVariant light = personalize.value(QStringLiteral("AppsUseLightTheme"));
    // A missing value counts as light; only an explicit 0 means dark.
    return light.isValid() && light.toInt() == 0;
#else
    auto darkName = [](const QString& name) {
        return name.contains(QLatin1String("dark"), Qt::CaseInsensitive);
    };
    const QString gtkTheme = qEnvironmentVariable("GTK_THEME");
    // A set GTK_THEME decides alone, even when its name has no "dark", and the settings files are
    // then not read.
    if (!gtkTheme.isEmpty())
        return darkName(gtkTheme);
    // The GTK settings file that desktop environments write for their appearance choice.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::home().filePath(QStringLiteral(".config"));
    for (const char* version : {"gtk-4.0", "gtk-3.0"}) {
        QFile file(QDir(config).filePath(QLatin1String(version) + QStringLiteral("/settings.ini")));
        // Files over 64 KiB are skipped. A missing file fails to open and is skipped too.
        if (file.size() > 64 * 1024 || !file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        for (const QString& line : lines) {
            const qsizetype equals = line.indexOf(u'=');
            if (equals < 0)
                continue;
            const QString key = line.left(equals).trimmed();
            const QString value = line.mid(equals + 1).trimmed();
            // The first deciding line wins. With prefer-dark-theme=0 above a dark theme name the
            // result is false. A non-dark theme name decides nothing.
            if (key == QLatin1String("gtk-application-prefer-dark-theme"))
                return value == QLatin1String("1") || value == QLatin1String("true");
            if (key == QLatin1String("gtk-theme-name") && darkName(value))
                return true;
        }
    }
    return false;
#endif
}

bool systemPrefersReducedMotion() {
#ifdef Q_OS_WIN
    BOOL animations = TRUE;
    // If the query fails, animations are taken to be on.
    if (SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animations, 0))
        return animations == FALSE;
    return false;
#else
    // The variable can only turn reduced motion on; any other value falls through to the GTK
    // files.
    if (qEnvironmentVariable("CORVANT_REDUCED_MOTION") == QLatin1String("1"))
        return true;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::home().filePath(QStringLiteral(".config"));
    for (const char* version : {"gtk-4.0", "gtk-3.0"}) {
        QFile file(QDir(config).filePath(QLatin1String(version) + QStringLiteral("/settings.ini")));
        if (file.size() > 64 * 1024 || !file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        for (const QString& line : lines) {
            const qsizetype equals = line.indexOf(u'=');
            if (equals >= 0 &&
                line.left(equals).trimmed() == QLatin1String("gtk-enable-animations")) {
                const QString value = line.mid(equals + 1).trimmed();
                // Only an explicit off value counts. The first such key in the first file that has
                // it decides.
                return value == QLatin1String("0") || value == QLatin1String("false");
            }
        }
    }
    return false;
#endif
}

double systemTextScale() {
    double scale = 1.0;
#ifdef Q_OS_WIN
    const QSettings accessibility(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Accessibility"),
        QSettings::NativeFormat);
    bool ok = false;
    const int percent = accessibility.value(QStringLiteral("TextScaleFactor")).toInt(&ok);
    // A value of 125 becomes 1.25.
    if (ok && percent > 0)
        scale = percent / 100.0;
#else
    // Desktops here scale the whole interface through the display's DPI, which the toolkit
    // applies; an explicit factor can still be asked for.
    bool ok = false;
    const double asked = qEnvironmentVariable("CORVANT_TEXT_SCALE").toDouble(&ok);
    if (ok && asked > 0)
        scale = asked;
#endif
    // Values are held inside 1.0 … 1.5: 0.8 becomes 1.0 and 2 becomes 1.5, so text never shrinks.
    return std::clamp(scale, 1.0, 1.5);
}

} // namespace corvant::platform
