/*
 * Tracks whether the desktop prefers a dark look and signals when that answer flips. instance()
 * builds the one shared watcher and calls watchDesktop(), which subscribes to the portal's
 * SettingChanged signal through a PortalListener, reads the portal asynchronously and, outside
 * Windows and macOS, runs gsettings without waiting. The answers land in m_portal and m_gsettings.
 * prefersDark() takes the portal first, then gsettings unless GTK_THEME is set, then
 * systemPrefersDark(). setPortal and gsettingsRead compare prefersDark() before and after storing,
 * so changed() fires only when the combined answer actually moves.
 */
#include "platform/desktop/SystemColourScheme.h"

#include "platform/Display.h"

#include <QProcess>

#ifdef CORVANT_HAS_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#endif

namespace corvant::platform {

namespace {

// Used both as the arguments of the Read call and as the filter on SettingChanged signals.
const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString colourSchemeKey = QStringLiteral("color-scheme");

} // namespace

#ifdef CORVANT_HAS_DBUS
// Receives the portal's SettingChanged signal (the bus calls a slot by its signature).
class PortalListener : public QObject {
    Q_OBJECT
public:
    // Parented to the owner, so it is destroyed with it and m_owner cannot outlive the scheme.
    explicit PortalListener(SystemColourScheme* owner)
        : QObject(owner)
        , m_owner(owner) {}

public slots:
    // The bus delivers the value wrapped in a QDBusVariant; one layer is removed here and
    // parsePortalValue peels any further ones.
    void settingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value) {
        m_owner->portalSettingChanged(nameSpace, key, value.variant());
    }

private:
    SystemColourScheme* m_owner;
};
#endif

// Unlike instance(), this starts no D-Bus call and no gsettings process, so values arrive only
// through the public setters.
SystemColourScheme::SystemColourScheme() = default;

SystemColourScheme* SystemColourScheme::instance() {
    // The local static is initialised once even when several threads call at the same time, so
    // watchDesktop runs exactly once. The object has no parent and is kept for the rest of the
    // run.
    static SystemColourScheme* scheme = [] {
        auto* created = new SystemColourScheme;
        created->watchDesktop();
        return created;
    }();
    return scheme;
}

// At most four layers are unwrapped. For example, variant(variant(uint 1)) reduces to uint 1 and
// gives true.
std::optional<bool> SystemColourScheme::parsePortalValue(const QVariant& value) {
    QVariant inner = value;
#ifdef CORVANT_HAS_DBUS
    // Read wraps the value in one variant more than ReadOne does.
    for (int depth = 0; depth < 4 && inner.canConvert<QDBusVariant>() &&
                        inner.metaType() == QMetaType::fromType<QDBusVariant>();
         ++depth)
        inner = inner.value<QDBusVariant>().variant();
#endif
    const QMetaType type = inner.metaType();
    // Only uint and int are accepted. A string such as "1" gives none, even though toUInt could
    // convert it.
    if (type != QMetaType::fromType<uint>() && type != QMetaType::fromType<int>())
        return std::nullopt;
    switch (inner.toUInt()) {
    case 1:
        return true;
    case 2:
        return false;
    default:
        return std::nullopt;
    }
}

std::optional<bool> SystemColourScheme::parseGsettings(const QByteArray& output) {
    // gsettings prints a quoted value with a trailing newline, so "'prefer-dark'\n" matches only
    // after trimming.
    const QByteArray value = output.trimmed();
    if (value == "'prefer-dark'")
        return true;
    if (value == "'prefer-light'")
        return false;
    return std::nullopt;
}

bool SystemColourScheme::prefersDark() const {
    if (m_portal)
        return *m_portal;
#ifndef Q_OS_WIN
    // A non-empty GTK_THEME bypasses gsettings entirely and falls through to systemPrefersDark().
    // On Windows this branch is not compiled.
    if (qEnvironmentVariableIsEmpty("GTK_THEME") && m_gsettings)
        return *m_gsettings;
#endif
    return systemPrefersDark();
}

void SystemColourScheme::setPortal(std::optional<bool> dark) {
    // Example: gsettings says light and the portal goes from none to light. prefersDark() stays
    // false, so no changed() is emitted.
    const bool before = prefersDark();
    m_portal = dark;
    if (prefersDark() != before)
        emit changed();
}

void SystemColourScheme::portalSettingChanged(const QString& nameSpace, const QString& key,
                                              const QVariant& value) {
    // The portal emits this signal for every setting it holds, so all other namespaces and keys
    // are dropped here.
    if (nameSpace != appearanceNamespace || key != colourSchemeKey)
        return;
    setPortal(parsePortalValue(value));
}

void SystemColourScheme::portalRead(const QVariant& value) {
    m_portalAnswered = true;
    setPortal(parsePortalValue(value));
}

void SystemColourScheme::gsettingsRead(std::optional<bool> dark) {
    // Same before/after comparison as setPortal. A gsettings answer hidden behind a portal answer
    // never emits.
    const bool before = prefersDark();
    m_gsettings = dark;
    if (prefersDark() != before)
        emit changed();
}

void SystemColourScheme::watchDesktop() {
#ifdef CORVANT_HAS_DBUS
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus the portal is never asked, and m_portal stays empty so the fallbacks
    // decide.
    if (bus.isConnected()) {
        const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
        const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
        bus.connect(service, path, interface, QStringLiteral("SettingChanged"),
                    new PortalListener(this), SLOT(settingChanged(QString, QString, QDBusVariant)));
        QDBusMessage read =
            QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Read"));
        read << appearanceNamespace << colourSchemeKey;
        // The call times out after 2000 ms. An error or timeout leaves m_portal unset.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, 2000), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher* call) {
                    // The reply is copied out before deleteLater, so it stays valid for the rest
                    // of the lambda.
                    const QDBusPendingReply<QDBusVariant> reply = *call;
                    call->deleteLater();
                    if (!reply.isError())
                        portalRead(reply.value().variant());
                });
    }
#endif
#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
    // GNOME's own setting, asked without waiting for it.
    auto* gsettings = new QProcess(this);
    // stdout is read only on exit code 0. A failing gsettings leaves m_gsettings empty, and the
    // process is scheduled for deletion in either case.
    connect(gsettings, &QProcess::finished, this, [this, gsettings](int code) {
        if (code == 0)
            gsettingsRead(parseGsettings(gsettings->readAllStandardOutput()));
        gsettings->deleteLater();
    });
    // When the process cannot start at all, finished() may not come, so the error path also
    // deletes it.
    connect(gsettings, &QProcess::errorOccurred, gsettings, &QObject::deleteLater);
    gsettings->start(QStringLiteral("gsettings"),
                     {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                      QStringLiteral("color-scheme")});
#endif
}

} // namespace corvant::platform

#ifdef CORVANT_HAS_DBUS
#include "SystemColourScheme.moc"
#endif
