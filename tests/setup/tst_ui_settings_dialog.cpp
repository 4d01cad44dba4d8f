// The settings dialog on its own: what it returns for each way of closing, the live language
// preview, the tiling controls, the background image checks, the accent colours and the key
// bindings with their capture dialogs and conflicts.

#include "setup/settings/BindingEdits.h"
#include "setup/settings/CaptureDialogs.h"
#include "setup/settings/ColourDialog.h"
#include "setup/settings/SettingsDialog.h"
#include "support/RepoFixture.h"
#include "tiling/model/TilingToolKeys.h"
#include "ui/i18n/Localisation.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/Pickers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace corvant;
namespace logical = keys::logical;
namespace physical = keys::physical;

namespace {

// A Pickers that answers every folder and file request at once with the result stored in `next`,
// without showing a system dialog. It also records how many file pickers were opened and which
// file-type groups the last one offered, so a test can check both the filter and the outcome of
// one click.
class ScriptedPickers : public Pickers {
public:
    // The answer handed to the next picker callback. Tests set it before clicking the button that
    // opens a picker; otherwise the value from the previous request is handed out again.
    PickResult next;
    int fileCalls = 0;
    // Ignores the title and starting folder and calls `done` synchronously, so the caller's
    // callback has already run when the click that asked for a folder returns.
    void chooseFolder(QWidget*, const QString&, const std::optional<QString>&,
                      std::function<void(PickResult)> done) override {
        done(next);
    }
    void openFile(QWidget*, const QList<FileTypeGroup>& groups,
                  std::function<void(PickResult)> done) override {
        // Counted and stored before `done` runs, so the groups are already recorded when the
        // callback reacts to the result.
        ++fileCalls;
        lastGroups = groups;
        done(next);
    }
    // Overwritten on each openFile call and empty until the first one. Being a member of the
    // shared pickers, it also carries over from earlier tests.
    QList<FileTypeGroup> lastGroups;
};

// The record every dialog starts from unless a test passes its own: light theme, Russian language,
// tiling on, an accent colour, opacity 0.6 and one recent accent. Tests that save compare against
// a copy of it with only their own edits applied, so every other field must come back from the
// dialog unchanged.
SettingsRecord startingRecord() {
    SettingsRecord record;
    record.themePreference = QStringLiteral("light");
    record.languagePreference = QStringLiteral("ru");
    record.tilingMode = true;
    record.tilingAppearance = TilingAppearance(std::nullopt, 0xFF2E7D32u, 0.6, {0xFF123456u});
    return record;
}

// Builds a key event with both the logical and the physical key plus the Alt and Control flags, so
// capture tests can feed chords straight to feedKey without going through Qt key events. Fields
// not set here keep KeyEventData's defaults.
KeyEventData press(keys::Logical logicalKey, keys::Physical physicalKey, bool alt, bool control) {
    KeyEventData e;
    e.logicalKey = logicalKey;
    e.physicalKey = physicalKey;
    e.alt = alt;
    e.control = control;
    return e;
}

// A PNG padded with zeros after its end to exactly `size` bytes (decoders stop at the end).
QString paddedPng(const QString& folder, const QString& name, qint64 size) {
    // A tiny 4×4 image keeps the encoded file far smaller than any size a test asks for, so the
    // requested size is reached by padding alone.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = folder + u'/' + name;
    // Any failed save, open or write returns an empty path, which the caller checks with isEmpty.
    if (!image.save(path, "PNG"))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::Append))
        return {};
    // Worked example: if the encoded PNG takes 100 bytes and the target is maxImageBytes + 1, then
    // missing is that target minus 100. If the target were smaller than the PNG, missing would be
    // negative, nothing would be written, and the file would stay larger than asked.
    const qint64 missing = size - file.size();
    // A short write is treated as a failure, so the caller never receives a file of the wrong
    // size.
    if (missing > 0 && file.write(QByteArray(missing, '\0')) != missing)
        return {};
    return path;
}

} // namespace

// Each test opens a fresh SettingsDialog as a child of one shared host window. cleanup deletes
// those dialogs after every test, so findChild in the next test never finds a control left over
// from a previous dialog.
class SettingsDialogTest : public QObject {
    Q_OBJECT

    QWidget* m_window = nullptr;
    // Shared by every dialog the suite opens, so `next` and `lastGroups` carry over between tests
    // unless a test sets them.
    ScriptedPickers m_pickers;

    // Opens a SettingsDialog over the host window with the given record and system locale. It
    // returns null if the dialog never becomes exposed, which callers turn into a failure with
    // QVERIFY. The dialog is owned by m_window and deleted in cleanup. The locale is what a
    // "system" language preference resolves against, as systemLanguage checks.
    SettingsDialog* openDialog(const SettingsRecord& record = startingRecord(),
                               const QLocale& system = QLocale(QLocale::English)) {
        auto* dialog = new SettingsDialog({record, QStringLiteral("/opt/corvant/corvant"), {}},
                                          m_pickers, m_window, system);
        // open() does not block, so control comes back to the test, which then drives the dialog
        // directly.
        dialog->open();
        if (!QTest::qWaitForWindowExposed(dialog))
            return nullptr;
        return dialog;
    }

    // The capture dialog opened by the row's button, once it shows.
    static KeyCaptureDialog* captureFor(SettingsDialog* dialog, const QString& row) {
        // findChildren may also return capture dialogs left from earlier clicks, so the visible
        // one is taken as the dialog this click just opened. Null means either the row button is
        // missing or no capture appeared.
        auto* button = dialog->findChild<QPushButton*>(row);
        if (!button)
            return nullptr;
        button->click();
        const QList<KeyCaptureDialog*> open = dialog->findChildren<KeyCaptureDialog*>();
        for (KeyCaptureDialog* capture : open) {
            if (capture->isVisible())
                return capture;
        }
        return nullptr;
    }

    // Renders first so the button text reflects any binding change made since the last render.
    // "<missing>" makes a failing QCOMPARE name the absent row instead of dereferencing null.
    static QString rowText(SettingsDialog* dialog, const QString& row) {
        dialog->renderNow();
        auto* button = dialog->findChild<QPushButton*>(row);
        return button ? button->text() : QStringLiteral("<missing>");
    }

private slots:
    // Runs once: the environment is isolated, animations are turned off so showing and hiding take
    // effect at once, the theme and accessible names are installed, and one visible 1000×800 host
    // window is created. The host must be exposed before any dialog is opened over it.
    void initTestCase() {
        test::isolateEnvironment();
        setActiveLanguage(false, false);
        Theme::setAnimationsEnabled(false);
        Theme::apply(false);
        ui::installAccessibleNames();
        m_window = new QWidget;
        m_window->resize(1000, 800);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    // Deleting the host also deletes any dialogs still parented to it.
    void cleanupTestCase() { delete m_window; }

    // Only direct children of the host are deleted; dialogs nested inside them go with their Qt
    // parents.
    void cleanup() {
        for (QDialog* dialog :
             m_window->findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly))
            delete dialog;
    }

    // Four ways of closing; only Save should yield a record.
    void closing_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("returnsRecord");
        QTest::newRow("save") << "save" << true;
        QTest::newRow("cancel") << "cancel" << false;
        QTest::newRow("escape") << "escape" << false;
        QTest::newRow("click outside") << "outside" << false;
    }

    // Every row makes the same two edits, language at combo index 3 and tiling off, then closes
    // the dialog one way. Save must return the starting record with exactly those two changes;
    // every other way must return no record. In all cases the finished signal fires exactly once.
    void closing() {
        QFETCH(QString, how);
        QFETCH(bool, returnsRecord);
        SettingsDialog* dialog = openDialog();
        QVERIFY(dialog);
        auto* language = dialog->findChild<QComboBox*>("settings-language");
        QVERIFY(language);
        // setCurrentIndex alone does not emit activated, the signal a user's choice raises, so it
        // is emitted by hand to make the dialog take the new language.
        language->setCurrentIndex(3);
        emit language->activated(3); // Ukrainian
        dialog->findChild<QCheckBox*>("tiling-mode-switch")->setChecked(false);
        // Renders so the dialog's controls reflect both edits before the close is triggered.
        dialog->renderNow();
        QSignalSpy finished(dialog, &QDialog::finished);
        if (how == "save") {
            dialog->findChild<QPushButton*>("settings-save")->click();
        } else if (how == "cancel") {
            dialog->findChild<QPushButton*>("settings-cancel")->click();
        } else if (how == "escape") {
            // Escape is sent to a control inside the dialog rather than to the dialog itself; the
            // dialog must still close from it.
            QTest::keyClick(dialog->findChild<QComboBox*>("settings-theme"), Qt::Key_Escape);
        } else {
            auto* outside = m_window->findChild<QWidget*>("settings-outside");
            QVERIFY(outside);
            // A click near the top-left corner of the cover counts as a click outside the dialog.
            QTest::mouseClick(outside, Qt::LeftButton, {}, QPoint(5, 5));
        }
        QCOMPARE(finished.size(), 1);
        // result() holds a record after Save and is empty after every other way of closing.
        QCOMPARE(dialog->result().has_value(), returnsRecord);
        if (returnsRecord) {
            SettingsRecord expected = startingRecord();
            expected.languagePreference = QStringLiteral("uk");
            expected.tilingMode = false;
            QCOMPARE(*dialog->result(), expected);
        }
        // The cover over the window goes with the dialog.
        QTRY_VERIFY(!m_window->findChild<QWidget*>("settings-outside"));
    }

    // A click beside the dialog while one of its own dialogs is up closes nothing.
    void outsideClickWaitsForAnInnerDialog() {
        // Opens the colour dialog from the custom-accent button, then clicks outside twice. While
        // the colour dialog is visible, the click must leave the settings dialog open. After the
        // colour dialog is rejected, the same click closes the settings dialog with no record,
        // just as cancelling would.
        SettingsDialog* dialog = openDialog();
        QVERIFY(dialog);
        dialog->findChild<QPushButton*>("tiling-accent-custom")->click();
        auto* colour = dialog->findChild<ColourDialog*>("colour-dialog");
        QVERIFY(colour && colour->isVisible());
        auto* outside = m_window->findChild<QWidget*>("settings-outside");
        QVERIFY(outside);
        QTest::mouseClick(outside, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(dialog->isVisible());
        colour->reject();
        QTest::mouseClick(outside, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!dialog->isVisible());
        QVERIFY(!dialog->result());
    }

    // The starting record is Russian, so the title starts in Russian. setLanguagePreference
    // followed by a render switches everything to Ukrainian: the checkbox, the buttons, the combo
    // items and the lang query of the feedback page.
    void languagePreviewChangesEveryText() {
        SettingsDialog* dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Настройки"));
        dialog->setLanguagePreference(QStringLiteral("uk"));
        dialog->renderNow();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Налаштування"));
        QCOMPARE(dialog->findChild<QCheckBox*>("tiling-mode-switch")->text(),
                 QStringLiteral("Тайлінговий режим (експериментальний)"));
        QCOMPARE(dialog->findChild<QPushButton*>("settings-save")->text(),
                 QStringLiteral("Зберегти"));
        QCOMPARE(dialog->findChild<QPushButton*>("reset-resetMovement")->text(),
                 QStringLiteral("Повернути Alt + стрілки"));
        QCOMPARE(dialog->findChild<QComboBox*>("settings-theme")->itemText(2),
                 QStringLiteral("Темна"));
        QVERIFY(dialog->pageUrl("feedback").toString().endsWith("/feedback.html?lang=uk"));
        // The program's own language is not touched by the preview.
        QCOMPARE(activeLanguage(), Language::Russian);
    }

    // A system locale without its own translation resolves to Russian, while English and Ukrainian
    // resolve to themselves. Each row checks both the window title and the lang query of the
    // feedback URL.
    void systemLanguage_data() {
        QTest::addColumn<QLocale>("system");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("lang");
        QTest::newRow("German falls back to Russian")
            << QLocale(QLocale::German, QLocale::Germany) << "Настройки"
            << "ru";
        QTest::newRow("English") << QLocale(QLocale::English) << "Settings"
                                 << "en";
        QTest::newRow("Ukrainian") << QLocale(QLocale::Ukrainian) << "Налаштування"
                                   << "uk";
    }

    void systemLanguage() {
        QFETCH(QLocale, system);
        QFETCH(QString, title);
        QFETCH(QString, lang);
        SettingsRecord record = startingRecord();
        record.languagePreference = QStringLiteral("system");
        SettingsDialog* dialog = openDialog(record, system);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), title);
        QCOMPARE(dialog->pageUrl("feedback").query(), "lang=" + lang);
    }

    // With tiling off, none of the tiling controls are built. Saving must still return the record
    // unchanged, including the background image and the tool override that those hidden controls
    // would have shown.
    void tilingOffHidesItsControlsAndKeepsTheirValues() {
        SettingsRecord record = startingRecord();
        record.tilingMode = false;
        record.tilingAppearance = record.tilingAppearance.withBackgroundImage("/pictures/sea.png");
        record.tilingShortcuts.setToolOverride("fetch", TilingBinding(logical::function(13)));
        SettingsDialog* dialog = openDialog(record);
        QVERIFY(dialog);
        for (const char* name : {"tiling-wallpaper-choose", "tiling-window-opacity",
                                 "tiling-accent-custom", "key-binding-section", "shortcut-left"})
            QVERIFY2(!dialog->findChild<QWidget*>(name), name);
        dialog->findChild<QPushButton*>("settings-save")->click();
        QVERIFY(dialog->result());
        QCOMPARE(*dialog->result(), record);
    }

    // Only an image no larger than maxImageBytes is accepted. One byte over, a non-image, a
    // directory and a missing path are each refused with the same message.
    void backgroundImage_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("PNG of exactly 20 MiB") << "exact" << true;
        QTest::newRow("one byte more") << "over" << false;
        QTest::newRow("not an image") << "text" << false;
        QTest::newRow("a folder") << "folder" << false;
        QTest::newRow("missing file") << "missing" << false;
    }

    void backgroundImage() {
        QFETCH(QString, kind);
        QFETCH(bool, accepted);
        QTemporaryDir folder;
        QString path;
        // The size is either exactly the limit or one byte above it, and the size on disk is
        // checked so the boundary really is the one under test.
        if (kind == "exact" || kind == "over") {
            path = paddedPng(folder.path(), "picture.png",
                             SettingsDialog::maxImageBytes + (kind == "over" ? 1 : 0));
            QVERIFY(!path.isEmpty());
            QCOMPARE(QFileInfo(path).size(),
                     SettingsDialog::maxImageBytes + (kind == "over" ? 1 : 0));
        } else if (kind == "text") {
            // A .png name with text content, so that the extension alone is not enough to pass.
            path = folder.filePath("notes.png");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a picture");
        } else if (kind == "folder") {
            // A directory with an image-like name.
            path = folder.filePath("album.png");
            QVERIFY(QDir().mkdir(path));
        } else {
            // This path is never created.
            path = folder.filePath("gone.png");
        }
        SettingsDialog* dialog = openDialog();
        QVERIFY(dialog);
        // The starting record has no background image, and the opacity slider appears only once an
        // image is set.
        QVERIFY(!dialog->findChild<QSlider*>("tiling-window-opacity"));
        m_pickers.next = {path, {}};
        dialog->findChild<QToolButton*>("tiling-wallpaper-choose")->click();
        QCOMPARE(m_pickers.lastGroups.size(), 1);
        // The file picker offers exactly one group of four extensions.
        QCOMPARE(m_pickers.lastGroups[0].extensions, QStringList({"png", "jpg", "jpeg", "webp"}));
        // The check may finish after the click returns, so the test waits until either an image is
        // stored or an error appears.
        QTRY_VERIFY(dialog->record().tilingAppearance.backgroundImage().has_value() ||
                    !dialog->imageError().isEmpty());
        dialog->renderNow();
        if (accepted) {
            QCOMPARE(dialog->record().tilingAppearance.backgroundImage(),
                     std::optional<QString>(path));
            QVERIFY(dialog->imageError().isEmpty());
            auto* slider = dialog->findChild<QSlider*>("tiling-window-opacity");
            QVERIFY(slider);
            // The starting opacity of 0.6 is shown as "60%".
            QCOMPARE(dialog->findChild<QLabel*>("tiling-window-opacity-value")->text(), "60%");
            // The dialog converts the slider position into an opacity; this position must be
            // stored as 0.95.
            slider->setValue(12);
            QCOMPARE(dialog->record().tilingAppearance.windowOpacity(), 0.95);
            // Removing the image clears it from the record, and the slider disappears after the
            // next render.
            dialog->findChild<QToolButton*>("tiling-wallpaper-remove")->click();
            dialog->renderNow();
            QVERIFY(!dialog->record().tilingAppearance.backgroundImage());
            QVERIFY(!dialog->findChild<QSlider*>("tiling-window-opacity"));
        } else {
            QVERIFY(!dialog->record().tilingAppearance.backgroundImage());
            QCOMPARE(dialog->imageError(),
                     "Не удалось открыть изображение. Выберите PNG, JPEG или WebP до 20 МБ.");
            QVERIFY(dialog->findChild<QLabel*>("tiling-wallpaper-error"));
        }
    }

    // Accepted input has optional surrounding spaces and at most one leading hash, followed by
    // exactly six hex digits in either case. The result is the colour with full FF alpha. The
    // refused rows cover five and seven digits, letters beyond F and a double hash.
    void colourInput_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<quint32>("colour");
        QTest::newRow("hash and lower case") << " #1565c0 " << true << 0xFF1565C0u;
        QTest::newRow("upper case") << "123ABC" << true << 0xFF123ABCu;
        QTest::newRow("five digits") << "12345" << false << 0u;
        QTest::newRow("letters beyond F") << "GGHHII" << false << 0u;
        QTest::newRow("two hashes") << "##123456" << false << 0u;
        QTest::newRow("seven digits") << "1234567" << false << 0u;
    }

    // For each row, the Select button is enabled only for valid text. Return accepts and hides the
    // dialog only when the text is valid; otherwise the dialog stays open and holds no colour.
    void colourInput() {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QFETCH(quint32, colour);
        // The dialog starts with no colour.
        ColourDialog dialog(std::nullopt, QLocale(QLocale::English), m_window);
        dialog.open();
        dialog.field()->setText(typed);
        QCOMPARE(dialog.selectButton()->isEnabled(), valid);
        QTest::keyClick(dialog.field(), Qt::Key_Return);
        QCOMPARE(dialog.colour().has_value(), valid);
        QCOMPARE(dialog.isVisible(), !valid);
        if (valid)
            QCOMPARE(*dialog.colour(), colour);
    }

    // A preset colour leaves the recent list untouched. A new custom colour is set as the accent
    // and goes to the front of the list; with three already there, the last one drops off. After a
    // render, the custom button shows the hex value and the new swatch carries a tick. The
    // theme-accent button then clears the accent.
    void customColoursGoFirstAndPresetsStayOut() {
        SettingsRecord record = startingRecord();
        record.tilingAppearance = TilingAppearance(std::nullopt, std::nullopt, 0.85,
                                                   {0xFF111111u, 0xFF222222u, 0xFF333333u});
        SettingsDialog* dialog = openDialog(record);
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QPushButton*>("tiling-accent-custom")->text(), "Свой цвет");
        dialog->takeCustomColour(0xFF1565C0u); // a preset
        QCOMPARE(dialog->record().tilingAppearance.recentAccents(),
                 QList<quint32>({0xFF111111u, 0xFF222222u, 0xFF333333u}));
        dialog->takeCustomColour(0xFF123ABCu);
        QCOMPARE(dialog->record().tilingAppearance.recentAccents(),
                 QList<quint32>({0xFF123ABCu, 0xFF111111u, 0xFF222222u}));
        QCOMPARE(dialog->record().tilingAppearance.accent(), std::optional<quint32>(0xFF123ABCu));
        dialog->renderNow();
        QCOMPARE(dialog->findChild<QPushButton*>("tiling-accent-custom")->text(), "#123ABC");
        // Swatch object names use the decimal value of the ARGB number.
        auto* swatch =
            dialog->findChild<QToolButton*>("tiling-accent-" + QString::number(0xFF123ABCu));
        QVERIFY(swatch);
        QVERIFY(swatch->accessibleName().startsWith("#123ABC"));
        QCOMPARE(swatch->text(), "✓");
        dialog->findChild<QPushButton*>("tiling-accent-theme")->click();
        dialog->renderNow();
        QVERIFY(!dialog->record().tilingAppearance.accent());
    }

    // The capture for "left" refuses the chord bound to "right" and stays open. Feeding left's own
    // current chord is accepted, closes the capture and leaves the binding as it was.
    void movementCaptureRefusesAnotherDirectionsKeys() {
        SettingsDialog* dialog = openDialog();
        QVERIFY(dialog);
        // Read from the dialog instead of written out, so the test follows whatever the current
        // bindings are.
        const TilingBinding right = dialog->shortcuts().movement()[TilingShortcuts::Right];
        KeyCaptureDialog* capture = captureFor(dialog, "shortcut-left");
        QVERIFY(capture);
        capture->feedKey(press(right.key(), physical::arrowRight, right.alt(), right.control()));
        QVERIFY(capture->refused());
        QVERIFY(capture->isVisible());
        // Its own current keys are fine.
        const TilingBinding left = dialog->shortcuts().movement()[TilingShortcuts::Left];
        capture->feedKey(press(left.key(), physical::arrowLeft, left.alt(), left.control()));
        QVERIFY(!capture->isVisible());
        QCOMPARE(dialog->shortcuts().movement()[TilingShortcuts::Left], left);
    }

    // Ctrl+Right is refused as a toolbar key but accepted for the "next" navigation binding. The
    // navigation row then shows Ctrl+Right's label.
    void ctrlRightIsKeptFromTheToolbarButFreeForNavigation() {
        SettingsDialog* dialog = openDialog();
        QVERIFY(dialog);
        KeyCaptureDialog* capture = captureFor(dialog, "toolbar-key-fetch");
        QVERIFY(capture);
        capture->feedKey(press(logical::arrowRight, physical::arrowRight, false, true));
        QVERIFY(capture->refused());
        // Escape on the capture line closes the refused capture before the next row is tried.
        QTest::keyClick(capture->line(), Qt::Key_Escape);
        QVERIFY(!capture->isVisible());

        capture = captureFor(dialog, "navigation-next");
        QVERIFY(capture);
        capture->feedKey(press(logical::arrowRight, physical::arrowRight, false, true));
        QVERIFY(!capture->isVisible());
        QCOMPARE(rowText(dialog, "navigation-next"),
                 TilingBinding::withControl(logical::arrowRight).label());
    }

    // Pressing a non-letter key on a toolbar row stores it as an override, and the row shows that
    // key's label. Pressing a plain letter afterwards clears the override, and the row goes back
    // to the prefix plus a letter.
    void toolbarLetterReplacesItsOwnBinding() {
        SettingsDialog* dialog = openDialog();
        QVERIFY(dialog);
        KeyCaptureDialog* capture = captureFor(dialog, "toolbar-key-clone");
        QVERIFY(capture);
        capture->feedKey(press(logical::function(13), physical::f13, false, false));
        QCOMPARE(rowText(dialog, "toolbar-key-clone"),
                 TilingBinding(logical::function(13)).label());
        capture = captureFor(dialog, "toolbar-key-clone");
        QVERIFY(capture);
        capture->feedKey(press(logical::letter(2), physical::letter(2), false, false));
        QVERIFY(!dialog->shortcuts().toolOverride("clone"));
        QCOMPARE(rowText(dialog, "toolbar-key-clone"), "Right Alt + C");
    }

    // Overrides fetch with Ctrl plus a letter, then tries Left Ctrl as the toolbar prefix. That
    // choice is refused: the modifier stays Right Alt, the rebuilt combo shows Right Alt and a
    // refusal label appears. A prefix with no clash, F13, is then taken and the label goes away.
    void prefixThatWouldClashIsRefused() {
        SettingsDialog* dialog = openDialog();
        QVERIFY(dialog);
        dialog->shortcuts().setToolOverride("fetch",
                                            TilingBinding::withControl(logical::letter(2)));
        dialog->renderNow();
        auto* prefix = dialog->findChild<QComboBox*>("toolbar-prefix-0");
        QVERIFY(prefix);
        // The index is looked up in prefixChoices, so the test does not depend on the order of
        // that list.
        const int leftCtrl = bindings::prefixChoices().indexOf(physical::controlLeft);
        prefix->setCurrentIndex(leftCtrl);
        emit prefix->activated(leftCtrl);
        dialog->renderNow();
        QCOMPARE(dialog->shortcuts().toolModifier(), physical::altRight);
        // After the refused choice, the rebuilt combo carries the next numbered name, so it has to
        // be looked up again.
        prefix = dialog->findChild<QComboBox*>("toolbar-prefix-1");
        QVERIFY(prefix);
        QCOMPARE(prefix->currentText(), "Right Alt");
        auto* refusal = dialog->findChild<QLabel*>("toolbar-prefix-refused");
        QVERIFY(refusal);
        QVERIFY(refusal->text().contains(
            "Эта клавиша конфликтует с назначенным сочетанием. Сначала измените его."));
        // A prefix without a clash is taken.
        const int f13 = bindings::prefixChoices().indexOf(physical::f13);
        prefix->setCurrentIndex(f13);
        emit prefix->activated(f13);
        dialog->renderNow();
        QCOMPARE(dialog->shortcuts().toolModifier(), physical::f13);
        QVERIFY(!dialog->findChild<QLabel*>("toolbar-prefix-refused"));
    }

    // Moves "left" to another chord, gives its old Alt+Left to "next", then resets movement. The
    // reset puts Alt+Left back on "left" without being refused, so both rows show a conflict
    // naming the other. A third binding asking for Alt+Left is then refused.
    void conflictLeftByAResetIsShownAndRefused() {
        SettingsDialog* dialog = openDialog();
        QVERIFY(dialog);
        const TilingBinding altLeft = TilingBinding::withAlt(logical::arrowLeft);
        // Move "left" elsewhere, give its old keys to "next", then put "left" back.
        KeyCaptureDialog* capture = captureFor(dialog, "shortcut-left");
        capture->feedKey(press(logical::letter(11), physical::letter(11), true, true));
        capture = captureFor(dialog, "navigation-next");
        capture->feedKey(press(logical::arrowLeft, physical::arrowLeft, true, false));
        QCOMPARE(dialog->shortcuts().navigation()[TilingShortcuts::Next], altLeft);
        dialog->renderNow();
        // There is no conflict yet, because "left" no longer uses Alt+Left.
        QVERIFY(!dialog->findChild<QLabel*>("shortcut-left-conflict"));
        dialog->findChild<QPushButton*>("reset-resetMovement")->click();
        dialog->renderNow();
        QCOMPARE(dialog->shortcuts().movement()[TilingShortcuts::Left], altLeft);
        auto* shown = dialog->findChild<QLabel*>("shortcut-left-conflict");
        QVERIFY(shown);
        // The label on "left" names the binding it clashes with.
        QVERIFY(shown->text().contains("Следующее окно"));
        QVERIFY(dialog->findChild<QLabel*>("navigation-next-conflict"));
        // Neither of the two can be given to a third binding.
        capture = captureFor(dialog, "window-shortcut-maximize");
        capture->feedKey(press(logical::arrowLeft, physical::arrowLeft, true, false));
        QVERIFY(capture->refused());
        capture->reject();
    }

    // Changes a tool override, a tool letter and the prefix, then presses the toolbar reset. Every
    // row must then read "Right Alt + " followed by its default letter.
    void toolbarResetPutsBackPrefixAndLetters() {
        SettingsDialog* dialog = openDialog();
        QVERIFY(dialog);
        TilingShortcuts& shortcuts = dialog->shortcuts();
        shortcuts.setToolOverride("push", TilingBinding(logical::function(20)));
        shortcuts.setTool("graph", physical::letter(25));
        // trySetPrefix must accept this key here; otherwise the reset below would have no prefix
        // change to undo.
        QVERIFY(bindings::trySetPrefix(shortcuts, physical::f13 + 1));
        dialog->findChild<QPushButton*>("reset-resetToolbar")->click();
        dialog->renderNow();
        const auto& names = TilingToolKeys::toolbarNames();
        for (int i = 0; i < TilingShortcuts::count; ++i) {
            // Worked example: a default letter of physical::keyA + 2 gives 'A' + 2, which is 'C'.
            // This relies on letters being consecutive physical codes starting at keyA.
            const QChar letter(u'A' + (TilingToolKeys::defaultLetter(i) - physical::keyA));
            QCOMPARE(rowText(dialog, "toolbar-key-" + names[i]), "Right Alt + " + QString(letter));
        }
    }

    // A bare Enter is handled as a captured key: it is refused, a message appears in the line and
    // the dialog stays open. A lone Control press also keeps the dialog open. Escape closes it
    // with no result.
    void captureDialogKeepsEveryKey() {
        ShortcutCaptureDialog capture({}, QLocale(QLocale::English), m_window);
        capture.open();
        QVERIFY(QTest::qWaitForWindowExposed(&capture));
        // Focus lands on the capture line when the dialog opens, which is why key clicks sent to
        // the line reach the capture.
        QCOMPARE(QApplication::focusWidget(), capture.line());
        // Enter is a key like any other: refused, and it does not press "Cancel".
        QTest::keyClick(capture.line(), Qt::Key_Return);
        QVERIFY(capture.isVisible());
        QVERIFY(capture.refused());
        QCOMPARE(capture.line()->text(),
                 "This shortcut is reserved or already used. Use Alt, Ctrl or Meta with a key.");
        QTest::keyClick(capture.line(), Qt::Key_Control, Qt::ControlModifier);
        QVERIFY(capture.isVisible());
        QTest::keyClick(capture.line(), Qt::Key_Escape);
        QVERIFY(!capture.isVisible());
        QVERIFY(!capture.result());
    }

    // With a Ukrainian locale the title is translated. Pressing Ctrl+Alt+Left closes the dialog
    // with a result equal, by signature, to a binding built for Left with both flags set.
    void captureDialogReturnsAPressedChord() {
        ToolKeyCaptureDialog capture({}, {}, QLocale(QLocale::Ukrainian), m_window);
        capture.open();
        QVERIFY(QTest::qWaitForWindowExposed(&capture));
        QCOMPARE(capture.windowTitle(), "Клавіша або сполучення");
        QTest::keyClick(capture.line(), Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(!capture.isVisible());
        QVERIFY(capture.result());
        QCOMPARE(capture.result()->binding.signature(),
                 TilingBinding(logical::arrowLeft, true, true).signature());
    }

    // activateWindow is needed because Tab moves focus only inside the active window. Tab goes
    // from language to theme. After a render with tiling off has rebuilt the controls, Tab goes
    // from feedback to cancel to save.
    void tabFollowsTheReadingOrder() {
        SettingsDialog* dialog = openDialog();
        QVERIFY(dialog);
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        auto* language = dialog->findChild<QComboBox*>("settings-language");
        language->setFocus();
        QTest::keyClick(language, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog->findChild<QComboBox*>("settings-theme"));
        // A render replaces the controls; the order holds.
        dialog->setTilingMode(false);
        dialog->renderNow();
        auto* feedback = dialog->findChild<QPushButton*>("settings-feedback");
        feedback->setFocus();
        QTest::keyClick(feedback, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog->findChild<QPushButton*>("settings-cancel"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog->findChild<QPushButton*>("settings-save"));
    }

    // F1 pressed on any control opens the keyboard help as a child of the settings dialog, which
    // stays visible underneath.
    void f1ShowsTheDialogsKeys() {
        SettingsDialog* dialog = openDialog();
        QVERIFY(dialog);
        QTest::keyClick(dialog->findChild<QComboBox*>("settings-language"), Qt::Key_F1);
        auto* keys = dialog->findChild<KeyboardDialog*>("settings-keys");
        QVERIFY(keys);
        QVERIFY(keys->isVisible());
        QVERIFY(dialog->isVisible());
    }

    // No git-author button is built here, while the terms and licence buttons are. openUrl is
    // replaced by a capturing lambda, so the feedback click records the URL, whose lang comes from
    // the starting record, instead of opening it. The terms button opens a reader dialog inside
    // the settings dialog.
    void identityEntryNeedsGit() {
        SettingsDialog* dialog = openDialog();
        QVERIFY(dialog);
        QVERIFY(!dialog->findChild<QPushButton*>("settings-git-author"));
        QVERIFY(dialog->findChild<QPushButton*>("settings-document-terms"));
        QVERIFY(dialog->findChild<QPushButton*>("settings-licenses"));
        QUrl opened;
        dialog->openUrl = [&opened](const QUrl& url) { opened = url; };
        dialog->findChild<QPushButton*>("settings-feedback")->click();
        QCOMPARE(opened.query(), "lang=ru");
        dialog->findChild<QPushButton*>("settings-document-terms")->click();
        auto* reader = dialog->findChild<KeyboardDialog*>("document-reader-terms");
        QVERIFY(reader);
        QVERIFY(reader->isVisible());
    }
};

// Creates the application object the widgets need and runs each private slot as a test. The moc
// include supplies the Q_OBJECT code for a class that is defined in a .cpp file.
QTEST_MAIN(SettingsDialogTest)
#include "tst_ui_settings_dialog.moc"
