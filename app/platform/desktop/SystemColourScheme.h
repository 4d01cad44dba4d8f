#pragma once

#include <QObject>
#include <QVariant>

#include <optional>

class QProcess;

namespace corvant::platform {

// Whether the desktop asks for a dark look, followed while the program runs. On Linux the
// freedesktop settings portal answers first (org.freedesktop.appearance color-scheme, read over
// the session bus and followed through its SettingChanged signal); without an answer there,
// GTK_THEME, then gsettings' color-scheme, then the GTK settings files. On Windows the
// personalisation setting for applications.
class SystemColourScheme : public QObject {
    Q_OBJECT
public:
    // The one watcher of this run; it starts asking the desktop when first used.
    static SystemColourScheme* instance();

    // A watcher that asks nobody until told (tests feed it values).
    SystemColourScheme();

    bool prefersDark() const;

    // The portal's color-scheme value, however deeply wrapped in D-Bus variants: 1 prefers
    // dark, 2 prefers light; 0 (no preference) and anything else give none.
    static std::optional<bool> parsePortalValue(const QVariant& value);
    // gsettings' answer for org.gnome.desktop.interface color-scheme: "'prefer-dark'" or
    // "'prefer-light'"; "'default'" (no preference) and anything else give none.
    static std::optional<bool> parseGsettings(const QByteArray& output);

    // A SettingChanged signal of the portal; other namespaces and keys are ignored.
    void portalSettingChanged(const QString& nameSpace, const QString& key, const QVariant& value);
    // What the portal's Read answered (none when it failed).
    void portalRead(const QVariant& value);
    void gsettingsRead(std::optional<bool> dark);

signals:
    // The answer of prefersDark() may have changed.
    void changed();

private:
    void watchDesktop();
    void setPortal(std::optional<bool> dark);

    std::optional<bool> m_portal;
    std::optional<bool> m_gsettings;
    bool m_portalAnswered = false;
};

} // namespace corvant::platform
