/*
 * Checks the theme: colour schemes generated from the seed colour for light and dark, and their
 * contrast against WCAG 2 ratios, both as palette values and as rendered pixels. It also covers
 * the palette and style sheet that Theme::apply installs with and without animation, and the icon
 * font and logo pixmaps. The local luminance and contrast helpers compute every ratio the checks
 * compare against. Theme state is process-wide, so each test that reads applied colours first sets
 * animations and the scheme itself.
 */
#include "ui/theme/Icons.h"
#include "ui/theme/Logo.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/ActionMenu.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <utility>

using namespace corvant;

namespace {

// Relative luminance of an sRGB colour: each channel in 0..1 is linearised, by a plain division up
// to 0.04045 and by a 2.4 power curve above it, then weighted by how bright the eye sees red,
// green and blue; black gives 0 and white 1.
double luminance(const QColor& c) {
    const auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// WCAG contrast ratio, symmetric in its arguments, from 1 for equal colours up to 21 for white on
// black: (1 + 0.05) / (0 + 0.05) = 21.
double contrast(const QColor& a, const QColor& b) {
    const double x = luminance(a);
    const double y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

} // namespace

class ThemeTest : public QObject {
    Q_OBJECT
private slots:
    // Page, card and field are fixed per scheme rather than derived from the seed, so exact values
    // are expected.
    void fixedColours_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("page");
        QTest::addColumn<QColor>("card");
        QTest::addColumn<QColor>("field");
        QTest::newRow("light") << false << QColor(0xF6, 0xF5, 0xFA) << QColor(Qt::white)
                               << QColor(0xF0, 0xEF, 0xF5);
        QTest::newRow("dark") << true << QColor(0x10, 0x10, 0x16) << QColor(0x19, 0x19, 0x20)
                              << QColor(0x20, 0x20, 0x27);
    }
    void fixedColours() {
        QFETCH(bool, dark);
        QFETCH(QColor, page);
        QFETCH(QColor, card);
        QFETCH(QColor, field);
        const ThemeColors c = ThemeColors::generate(Theme::seed, dark);
        QCOMPARE(c.dark, dark);
        QCOMPARE(c.page, page);
        QCOMPARE(c.card, card);
        QCOMPARE(c.field, field);
        // The card border is outlineVariant with only its alpha changed, to 0.35.
        QColor border = c.outlineVariant;
        border.setAlphaF(0.35f);
        QCOMPARE(c.cardBorder, border);
        // Notifications reuse existing roles rather than colours of their own.
        QCOMPARE(c.notification, c.surfaceContainerHigh);
        QCOMPARE(c.onNotification, c.onSurface);
        QCOMPARE(c.notificationAction, c.primary);
    }

    void generatedSchemeIsReadable_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void generatedSchemeIsReadable() {
        QFETCH(bool, dark);
        const ThemeColors c = ThemeColors::generate(Theme::seed, dark);
        // Body text on every surface a view paints on, and text on filled colours.
        for (const QColor& surface : {c.page, c.card, c.field, c.surface, c.surfaceContainerHigh})
            QVERIFY2(contrast(c.onSurface, surface) >= 7, qPrintable(surface.name()));
        // Body text must reach 7 : 1 on every surface, stricter than the 4.5 asked of muted text
        // and of text on filled colours; primary and error against the card need only 3 : 1.
        QVERIFY(contrast(c.onSurfaceVariant, c.card) >= 4.5);
        QVERIFY(contrast(c.onPrimary, c.primary) >= 4.5);
        QVERIFY(contrast(c.onPrimaryContainer, c.primaryContainer) >= 4.5);
        QVERIFY(contrast(c.onSecondaryContainer, c.secondaryContainer) >= 4.5);
        QVERIFY(contrast(c.primary, c.card) >= 3);
        QVERIFY(contrast(c.error, c.card) >= 3);
        // The primary colour keeps the seed's violet hue.
        QVERIFY(std::abs(c.primary.hslHueF() - Theme::seed.hslHueF()) < 0.05);
        // Containers step away from the surface in the scheme's direction.
        const auto lighter = [](const QColor& a, const QColor& b) {
            return luminance(a) > luminance(b);
        };
        // In the dark scheme the highest container must be lighter than the low one, and in the
        // light scheme not lighter.
        QCOMPARE(lighter(c.surfaceContainerHighest, c.surfaceContainerLow), dark);
    }

    void interpolationEndsAtItsTargets() {
        const ThemeColors light = ThemeColors::generate(Theme::seed, false);
        const ThemeColors dark = ThemeColors::generate(Theme::seed, true);
        // At 0 only the page is compared, but at 1 the whole struct must equal the dark target, so
        // interpolation lands exactly on it rather than near it.
        QCOMPARE(ThemeColors::interpolate(light, dark, 0).page, light.page);
        QCOMPARE(ThemeColors::interpolate(light, dark, 1), dark);
        const QColor middle = ThemeColors::interpolate(light, dark, 0.5).page;
        // Halfway, the page's red must lie strictly between the light page's 0xF6 and the dark
        // page's 0x10, so the blend is not a jump to either end.
        QVERIFY(middle.red() < light.page.red() && middle.red() > dark.page.red());
    }

    // Every pair of text (4.5 : 1) or icon and control-edge (3 : 1) colour and the background it
    // is drawn on, in both schemes (WCAG 2 contrast ratio).
    void colourPairsMeetTheContrastBar_data() {
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<double>("minimum");
        // Builds rows for both schemes, each name prefixed with light/ or dark/ so a failure names
        // the scheme and the pair.
        for (const bool dark : {false, true}) {
            const ThemeColors c = ThemeColors::generate(Theme::seed, dark);
            const QString scheme = dark ? QStringLiteral("dark/") : QStringLiteral("light/");
            const auto row = [&](const QString& name, const QColor& fg, const QColor& bg,
                                 double minimum) {
                QTest::newRow(qPrintable(scheme + name)) << fg << bg << minimum;
            };
            // Each of the five surfaces gets the same seven foreground checks: 4.5 for the five
            // kinds of text, 3 for icons and button outlines.
            for (const auto& [name, surface] :
                 {std::pair{"page", c.page}, std::pair{"card", c.card}, std::pair{"field", c.field},
                  std::pair{"menu", c.surfaceContainer},
                  std::pair{"popup", c.surfaceContainerHigh}}) {
                const QString on = QStringLiteral(" on ") + QLatin1String(name);
                row(QStringLiteral("body text") + on, c.onSurface, surface, 4.5);
                row(QStringLiteral("muted text") + on, c.onSurfaceVariant, surface, 4.5);
                row(QStringLiteral("text button") + on, c.primary, surface, 4.5);
                row(QStringLiteral("error text") + on, c.error, surface, 4.5);
                row(QStringLiteral("warning text") + on, warningColor(c), surface, 4.5);
                row(QStringLiteral("icon") + on, c.onSurfaceVariant, surface, 3);
                row(QStringLiteral("button outline") + on, c.outline, surface, 3);
            }
            row(QStringLiteral("placeholder on field"), c.onSurfaceVariant, c.field, 4.5);
            row(QStringLiteral("filled button"), c.onPrimary, c.primary, 4.5);
            row(QStringLiteral("tonal button"), c.onSecondaryContainer, c.secondaryContainer, 4.5);
            row(QStringLiteral("selected item"), c.onPrimaryContainer, c.primaryContainer, 4.5);
            row(QStringLiteral("tooltip"), c.onInverseSurface, c.inverseSurface, 4.5);
            row(QStringLiteral("notification"), c.onNotification, c.notification, 4.5);
            row(QStringLiteral("notification action"), c.notificationAction, c.notification, 4.5);
            // The badge uses fixed colours independent of the scheme, so the same pair appears in
            // both.
            row(QStringLiteral("badge"), QColor(Qt::white), QColor(0xD3, 0x2F, 0x2F), 4.5);
            row(QStringLiteral("focus ring on card"), c.primary, c.card, 3);
        }
    }
    void colourPairsMeetTheContrastBar() {
        QFETCH(QColor, foreground);
        QFETCH(QColor, background);
        QFETCH(double, minimum);
        const double ratio = contrast(foreground, background);
        // On failure the message gives both colours as hex names and the ratio to two decimals.
        QVERIFY2(ratio >= minimum, qPrintable(QStringLiteral("%1 on %2: %3 : 1")
                                                  .arg(foreground.name(), background.name())
                                                  .arg(ratio, 0, 'f', 2)));
    }

    // What the screen shows, not only what the palette says: the placeholder's darkest (light
    // scheme) or brightest (dark scheme) pixel against the field.
    void placeholderAsDrawnIsReadable_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void placeholderAsDrawnIsReadable() {
        QFETCH(bool, dark);
        Theme::setAnimationsEnabled(false);
        // With animations off, apply sets the final palette before the field is painted.
        Theme::apply(dark);
        QLineEdit field;
        field.setPlaceholderText(QStringLiteral("MMMM WWWW"));
        field.resize(240, 40);
        field.show();
        // Lets the shown field be polished and laid out before it is grabbed.
        QCoreApplication::processEvents();
        const QImage image = field.grab().toImage();
        const QColor background = Theme::colors().field;
        // best starts at 1, the lowest possible ratio, and keeps the highest contrast of any pixel
        // against the field colour, so a single pixel reaching 4.5 is enough and antialiased edges
        // cannot lower it.
        double best = 1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                best = std::max(best, contrast(image.pixelColor(x, y), background));
        }
        QVERIFY2(best >= 4.5, qPrintable(QString::number(best, 'f', 2)));
        // Back to the light scheme for the tests that follow.
        Theme::apply(false);
    }

    // Only the entry marked destructive is drawn in the error colour, and readably so; a
    // disabled one looks like any disabled entry.
    void destructiveMenuEntryInErrorColour_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void destructiveMenuEntryInErrorColour() {
        QFETCH(bool, dark);
        Theme::setAnimationsEnabled(false);
        Theme::apply(dark);
        const QColor error = Theme::colors().error;
        // Counts pixels whose summed channel distance from the error colour is under 24; the
        // comparison yields a bool added as 0 or 1, so a pixel off by 10, 8 and 5 sums to 23 and
        // counts.
        const auto errorPixels = [&](const QImage& image, int top, int bottom) {
            int count = 0;
            for (int y = top; y < bottom; ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    count += std::abs(c.red() - error.red()) + std::abs(c.green() - error.green()) +
                                 std::abs(c.blue() - error.blue()) <
                             24;
                }
            }
            return count;
        };
        // Runs once with the destructive entry enabled and once disabled.
        for (bool enabled : {true, false}) {
            ui::ActionMenu menu;
            menu.addAction(QStringLiteral("MMMM Plain WWWW"));
            QAction* reset = menu.addAction(QStringLiteral("MMMM Reset WWWW"));
            ui::ActionMenu::markDestructive(reset);
            reset->setEnabled(enabled);
            menu.adjustSize();
            const QImage image = menu.grab().toImage();
            // The plain entry is added first, so it lies in the upper half, which must hold no
            // error-coloured pixel; the destructive entry lies in the lower half.
            const int middle = image.height() / 2;
            QCOMPARE(errorPixels(image, 0, middle), 0);
            // More than 20 matching pixels shows the enabled label is drawn in the error colour;
            // disabled, it must have none.
            if (enabled)
                QVERIFY(errorPixels(image, middle, image.height()) > 20);
            else
                QCOMPARE(errorPixels(image, middle, image.height()), 0);
        }
        // surfaceContainer is the menu background in the contrast table, so error text on it must
        // also reach 4.5.
        QVERIFY(contrast(error, Theme::colors().surfaceContainer) >= 4.5);
        Theme::apply(false);
    }

    void applySetsThePaletteAtOnceWithoutAnimation() {
        Theme::setAnimationsEnabled(false);
        Theme::apply(false);
        // With animations off, the Window role holds the light page colour right after apply, and
        // the dark one right after the next call.
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0xF6, 0xF5, 0xFA));
        Theme::apply(true);
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0x10, 0x10, 0x16));
        QCOMPARE(Theme::colors(), ThemeColors::generate(Theme::seed, true));
        // apply also installs an application style sheet, including a rule for frames whose card
        // property is true.
        QVERIFY(qApp->styleSheet().contains(QStringLiteral("QFrame[card=\"true\"]")));
    }

    void changeAnimatesToItsTarget() {
        Theme::setAnimationsEnabled(false);
        Theme::apply(false);
        // Light is applied instantly first so the animated change starts from a known colour.
        Theme::setAnimationsEnabled(true);
        QSignalSpy steps(Theme::instance(), &Theme::changed);
        QElapsedTimer clock;
        clock.start();
        Theme::apply(true);
        // Not there at once; there after the animation.
        QVERIFY(QApplication::palette().color(QPalette::Window) != QColor(0x10, 0x10, 0x16));
        // Waits up to 3 seconds for the dark target; reaching it must take at least 150 ms and
        // emit changed at least twice, so the change passes through intermediate steps rather than
        // one jump.
        QTRY_COMPARE_WITH_TIMEOUT(Theme::colors(), ThemeColors::generate(Theme::seed, true), 3000);
        QVERIFY(clock.elapsed() >= 150);
        QVERIFY(steps.size() >= 2);
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0x10, 0x10, 0x16));
        // Animations are switched off again for tests that expect instant changes.
        Theme::setAnimationsEnabled(false);
    }

    void iconFontAndLogoPaint() {
        QVERIFY(icons::available());
        // Known names map to a non-zero code point and unknown ones to 0, and the font must
        // contain the glyphs for the names looked up.
        QVERIFY(icons::codepoint(u"content_copy") != 0);
        QCOMPARE(icons::codepoint(u"no_such_icon"), char16_t(0));
        const QFontMetrics metrics(icons::font(24));
        QVERIFY(metrics.inFontUcs4(icons::codepoint(u"visibility")));
        QVERIFY(metrics.inFontUcs4(icons::codepoint(u"call_merge")));
        // A glyph leaves opaque pixels of the requested colour.
        const QImage glyph = icons::pixmap(u"check", 24, Qt::red).toImage();
        // Counts fully opaque pure red pixels; more than 8 shows the glyph is painted in the
        // requested colour.
        int red = 0;
        for (int y = 0; y < glyph.height(); ++y) {
            for (int x = 0; x < glyph.width(); ++x) {
                const QColor c = glyph.pixelColor(x, y);
                if (c.alpha() == 255 && c.red() == 255 && c.green() == 0)
                    ++red;
            }
        }
        QVERIFY2(red > 8, qPrintable(QString::number(red)));
        // A symmetric glyph sits in the middle of its square.
        const QImage plus = icons::pixmap(u"add", 24, Qt::black).toImage();
        // Unites a one-pixel rect for every mostly opaque pixel into the ink's bounding box; a
        // default QRect is null, so the first union yields that pixel.
        QRect ink;
        for (int y = 0; y < plus.height(); ++y) {
            for (int x = 0; x < plus.width(); ++x) {
                if (plus.pixelColor(x, y).alpha() > 128)
                    ink |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY(!ink.isEmpty());
        // In a 24-pixel square the empty margin left of the ink must equal the one right of it
        // within a pixel, computed as left - (23 - right); ink from column 4 to 19 leaves 4 on
        // each side, a difference of 0, and rows are checked the same way.
        QVERIFY2(std::abs(ink.left() - (23 - ink.right())) <= 1 &&
                     std::abs(ink.top() - (23 - ink.bottom())) <= 1,
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(ink.x())
                                .arg(ink.y())
                                .arg(ink.width())
                                .arg(ink.height())));
        // An unknown name still yields a pixmap, transparent at its centre.
        const QImage blank = icons::pixmap(u"no_such_icon", 24, Qt::red).toImage();
        QCOMPARE(blank.pixelColor(12, 12).alpha(), 0);
        const QImage logo = logoPixmap(64).toImage();
        QCOMPARE(logo.pixelColor(0, 0).alpha(), 0);           // rounded corner
        QCOMPARE(logo.pixelColor(23, 30), QColor(Qt::white)); // the branch's trunk
        QVERIFY(logo.pixelColor(50, 50).blue() > logo.pixelColor(50, 50).green());
    }
};

QTEST_MAIN(ThemeTest)
#include "tst_ui_theme.moc"
