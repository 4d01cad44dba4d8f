// The desktop's light/dark choice: the settings portal's color-scheme value as it arrives over
// the bus, its changes, gsettings' answer, and the fall-back when the portal has no preference.

#include "platform/Display.h"
#include "platform/desktop/SystemColourScheme.h"

#include <QSignalSpy>
#include <QtTest>

#if __has_include(<QDBusVariant>)
#include <QDBusVariant>
// Defined only when the Qt D-Bus headers are present; the wrapped-variant rows below are compiled
// only then.
#define HAVE_DBUS_TYPES 1
#endif

using corvant::platform::SystemColourScheme;

// Registers std::optional<bool> with the meta-type system so QTest data columns can hold the
// expected answer.
Q_DECLARE_METATYPE(std::optional<bool>)

class SystemColourSchemeTest : public QObject {
    Q_OBJECT

private slots:
    // An unsigned 1 means dark and 2 light. Unsigned 0, any other number, a string holding a digit
    // and an empty variant all give no preference. A signed 1 counts like the unsigned one.
    void portalValue_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<std::optional<bool>>("dark");
        QTest::newRow("prefer dark") << QVariant(1u) << std::optional<bool>(true);
        QTest::newRow("prefer light") << QVariant(2u) << std::optional<bool>(false);
        QTest::newRow("no preference") << QVariant(0u) << std::optional<bool>();
        QTest::newRow("unknown number") << QVariant(7u) << std::optional<bool>();
        QTest::newRow("signed") << QVariant(1) << std::optional<bool>(true);
        QTest::newRow("text") << QVariant(QStringLiteral("1")) << std::optional<bool>();
        QTest::newRow("nothing") << QVariant() << std::optional<bool>();
#ifdef HAVE_DBUS_TYPES
        // Read answers with the value inside two variants.
        QTest::newRow("wrapped twice")
            << QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(1u))))
            << std::optional<bool>(true);
        // One or two layers of D-Bus variant around the number are unwrapped before it is read.
        QTest::newRow("wrapped once")
            << QVariant::fromValue(QDBusVariant(2u)) << std::optional<bool>(false);
#endif
    }

    void portalValue() {
        QFETCH(QVariant, value);
        QFETCH(std::optional<bool>, dark);
        QCOMPARE(SystemColourScheme::parsePortalValue(value), dark);
    }

    void gsettingsValue_data() {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<std::optional<bool>>("dark");
        // parseGsettings takes the command's raw output, quotes and trailing newline included;
        // only the two prefer- values decide, and anything else yields no answer.
        QTest::newRow("dark") << QByteArray("'prefer-dark'\n") << std::optional<bool>(true);
        QTest::newRow("light") << QByteArray("'prefer-light'\n") << std::optional<bool>(false);
        QTest::newRow("no preference") << QByteArray("'default'\n") << std::optional<bool>();
        QTest::newRow("garbage") << QByteArray("No such key\n") << std::optional<bool>();
    }

    void gsettingsValue() {
        QFETCH(QByteArray, output);
        QFETCH(std::optional<bool>, dark);
        QCOMPARE(SystemColourScheme::parseGsettings(output), dark);
    }

    void portalChangesAreFollowed() {
        // The fall-back says dark; the portal decides while it has a preference.
        qputenv("GTK_THEME", "Adwaita:dark");
        // GTK_THEME naming a dark variant makes the fall-back report dark, confirmed before the
        // scheme is built so later steps can tell portal answers apart from it.
        QVERIFY(corvant::platform::systemPrefersDark());
        SystemColourScheme scheme;
        QSignalSpy changed(&scheme, &SystemColourScheme::changed);
        QVERIFY(scheme.prefersDark());
        // portalRead delivers the answer to the initial read; its light value overrides the dark
        // fall-back and emits changed once.
        scheme.portalRead(2u);
        QVERIFY(!scheme.prefersDark());
        QCOMPARE(changed.size(), 1);
        const QString appearance = QStringLiteral("org.freedesktop.appearance");
        // A different key in the appearance namespace and color-scheme in another namespace are
        // both ignored: no change and no signal.
        scheme.portalSettingChanged(appearance, QStringLiteral("accent-color"), 1u);
        scheme.portalSettingChanged(QStringLiteral("org.gnome.desktop.interface"),
                                    QStringLiteral("color-scheme"), 1u);
        QVERIFY(!scheme.prefersDark());
        QCOMPARE(changed.size(), 1);
        scheme.portalSettingChanged(appearance, QStringLiteral("color-scheme"), 1u);
        QVERIFY(scheme.prefersDark());
        QCOMPARE(changed.size(), 2);
        // The same value again is no change.
        scheme.portalSettingChanged(appearance, QStringLiteral("color-scheme"), 1u);
        QCOMPARE(changed.size(), 2);
        // No preference: the fall-back answers again (dark here, so nothing changes).
        scheme.portalSettingChanged(appearance, QStringLiteral("color-scheme"), 0u);
        QVERIFY(scheme.prefersDark());
        QCOMPARE(changed.size(), 2);
        // Cleared so the next test does not inherit the dark fall-back.
        qunsetenv("GTK_THEME");
    }

    void gsettingsAnswersWithoutPortalOrGtkTheme() {
        qunsetenv("GTK_THEME");
        SystemColourScheme scheme;
        QSignalSpy changed(&scheme, &SystemColourScheme::changed);
        // The starting answer depends on the desktop the test runs on, so gsettingsRead is fed its
        // opposite to force exactly one change.
        const bool before = scheme.prefersDark();
        scheme.gsettingsRead(!before);
        QCOMPARE(scheme.prefersDark(), !before);
        QCOMPARE(changed.size(), 1);
        // The portal outranks it.
        scheme.portalRead(before ? 1u : 2u);
        QCOMPARE(scheme.prefersDark(), before);
    }
};

// Starts a core application without widgets, which these checks do not create.
QTEST_GUILESS_MAIN(SystemColourSchemeTest)
#include "tst_system_colour_scheme.moc"
