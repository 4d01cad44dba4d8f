// The settings dialog opened from the sidebar and applied by the controller: language and theme
// change the whole window at once, the file holds the record, a background image is copied into
// the settings folder (older copies go), and failures are reported, never passed off as saved.

#include "git/GitService.h"
#include "setup/settings/SettingsDialog.h"
#include "shell/screens/MainWindow.h"
#include "shell/state/AppController.h"
#include "shell/state/SettingsFile.h"
#include "support/RepoFixture.h"
#include "support/UiTestHelpers.h"
#include "ui/i18n/Localisation.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Pickers.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSemaphore>
#include <QToolButton>
#include <QtTest>

using namespace corvant;

namespace {

// Replaces the folder and file pickers with ones that answer at once, synchronously, with a result
// the test sets beforehand.
class ScriptedPickers : public Pickers {
public:
    // The answer both pickers give on their next call.
    PickResult next;
    void chooseFolder(QWidget*, const QString&, const std::optional<QString>&,
                      std::function<void(PickResult)> done) override {
        done(next);
    }
    void openFile(QWidget*, const QList<FileTypeGroup>&,
                  std::function<void(PickResult)> done) override {
        done(next);
    }
};

struct Started {
    // The raw pointer stays usable to set answers after the unique_ptr hands the pickers to the
    // controller. Members are initialized in declaration order, so pickers exists before the
    // controller is built, and the controller before the window.
    ScriptedPickers* pickers = new ScriptedPickers;
    AppController* controller =
        new AppController(std::make_shared<GitService>(), std::unique_ptr<Pickers>(pickers));
    MainWindow window{controller};

    // English and the light theme are set first, so every test starts from the same known look.
    // Startup is waited for, up to 30 seconds, before anything is clicked.
    Started() {
        controller->initializeApp();
        controller->setLanguagePreference(QStringLiteral("en"));
        controller->setThemePreference(false);
        window.resize(1280, 800);
        window.show();
        QVERIFY(QTest::qWaitFor([&] { return controller->startupReady(); }, 30000));
        window.renderNow();
        test::settle();
    }

    // Opens the dialog from the sidebar's Settings entry.
    SettingsDialog* openSettings() {
        // Returns null when the entry is missing or disabled, so callers can tell a refused
        // opening from a dialog that failed to appear.
        auto* entry = test::shown<QToolButton>(window, "nav:settings");
        if (!entry || !entry->isEnabled())
            return nullptr;
        entry->click();
        return window.findChild<SettingsDialog*>("settings-dialog");
    }
};

// Selects by item data, not by visible text, so it works in any language. A failed QVERIFY here
// returns only from this helper, but the test is still marked as failed.
void choose(SettingsDialog* dialog, const char* box, const QString& value) {
    auto* combo = dialog->findChild<QComboBox*>(box);
    QVERIFY(combo);
    const int index = combo->findData(value);
    QVERIFY(index >= 0);
    combo->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so it is
    // emitted by hand as a pick from the list would.
    emit combo->activated(index);
    dialog->renderNow();
}

// The text of the sidebar's Settings entry as shown now.
QString sidebarSettingsText(const QWidget& window) {
    auto* entry = test::shown<QToolButton>(window, "nav:settings");
    // A placeholder that can never match a real label, so a missing entry fails the comparison
    // readably.
    return entry ? entry->text() : "<none>";
}

// Returns an empty object when the file cannot be opened or does not hold a JSON object, so
// lookups on it yield empty values.
QJsonObject settingsOnDisk() {
    QFile file(SettingsFile::path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Counts every file in the settings folder whose name starts with wallpaper-, extension or not.
QStringList wallpaperCopies() {
    return QDir(SettingsFile::folder()).entryList({"wallpaper-*"}, QDir::Files);
}

// Writes a small blue PNG and returns its path, or an empty string if saving failed.
QString picture(const QString& path) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    return image.save(path, "PNG") ? path : QString();
}

} // namespace

class SettingsFlowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        test::isolateUiEnvironment();
        // Pins the default locale so the English texts compared below do not depend on the
        // machine.
        QLocale::setDefault(QLocale(QLocale::English));
    }

    void savingChangesTheWholeWindowAtOnce() {
        Started s;
        SettingsDialog* dialog = s.openSettings();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), "Settings");
        choose(dialog, "settings-language", "uk");
        choose(dialog, "settings-theme", "dark");
        // Only the dialog previews the language until it is saved.
        QCOMPARE(dialog->windowTitle(), "Налаштування");
        QCOMPARE(s.controller->localeCode(), "en");
        QVERIFY(!Theme::colors().dark);
        dialog->findChild<QPushButton*>("settings-save")->click();
        // The controller takes the new language and theme as soon as Save is clicked, checked with
        // no waiting.
        QCOMPARE(s.controller->localeCode(), "uk");
        QCOMPARE(s.controller->darkOverride(), std::optional<bool>(true));
        s.window.renderNow();
        QVERIFY(Theme::colors().dark);
        // The sidebar text and the file on disk may update later, so these checks retry until they
        // match or time out.
        QTRY_COMPARE(sidebarSettingsText(s.window), "Налаштування");
        QTRY_COMPARE(settingsOnDisk().value("languagePreference").toString(), "uk");
        QCOMPARE(settingsOnDisk().value("themePreference").toString(), "dark");
    }

    // Settings touch no repository: the sidebar keeps them open while git works, when the
    // entries that act on a repository wait.
    void settingsStayOpenWhileGitRuns() {
        Started s;
        test::RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        QVERIFY(test::openAndWait(*s.controller, repo.path()));
        // The git job blocks on this semaphore until the test releases it, which keeps the
        // controller busy. The job cannot run on this thread before runGit returns, or acquire
        // would block the test here.
        auto gate = std::make_shared<QSemaphore>();
        bool done = false;
        s.controller->runGit(
            [gate](const QString&) {
                gate->acquire();
                return GitResult{};
            },
            [&](Outcome<GitResult>) { done = true; });
        QVERIFY(s.controller->busy());
        s.window.renderNow();
        test::settle();
        auto* clone = test::shown<QToolButton>(s.window, "nav:clone");
        QVERIFY(clone);
        // Clone acts on a repository, so it waits while git runs; Settings stays enabled.
        QVERIFY(!clone->isEnabled());
        SettingsDialog* dialog = s.openSettings();
        QVERIFY(dialog);
        dialog->reject();
        // The job is released and its completion awaited, so the controller is not torn down with
        // the job still blocked.
        gate->release();
        QVERIFY(QTest::qWaitFor([&] { return done; }, 30000));
    }

    void cancelChangesNothing() {
        Started s;
        // The file as serialized now, so cancelling can be shown to leave it unchanged byte for
        // byte.
        const QByteArray before = QJsonDocument(settingsOnDisk()).toJson();
        // Ctrl+, opens it too.
        QTest::keyClick(&s.window, Qt::Key_Comma, Qt::ControlModifier);
        auto* dialog = s.window.findChild<SettingsDialog*>("settings-dialog");
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        // A language change previewed and then cancelled must reach neither the controller, nor
        // the sidebar, nor the file.
        choose(dialog, "settings-language", "ru");
        dialog->findChild<QPushButton*>("settings-cancel")->click();
        test::settle();
        QCOMPARE(s.controller->localeCode(), "en");
        QCOMPARE(sidebarSettingsText(s.window), "Settings");
        QCOMPARE(QJsonDocument(settingsOnDisk()).toJson(), before);
    }

    void backgroundImageIsCopiedAndOlderCopiesGo() {
        Started s;
        QTemporaryDir pictures;
        const QString first = picture(pictures.filePath("first.png"));
        const QString second = picture(pictures.filePath("second.png"));
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        // A file with an extension is not one of ours.
        QFile foreign(QDir(SettingsFile::folder()).filePath("wallpaper-123.png"));
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        foreign.close();

        // Builds a full record where only the background image varies. It waits up to 10 seconds
        // and returns the callback's error, which is empty on success, or a text saying it never
        // finished.
        auto apply = [&](std::optional<QString> image) {
            SettingsRecord record;
            record.themePreference = "light";
            record.languagePreference = "en";
            record.tilingMode = true;
            record.tilingShortcuts = s.controller->tilingShortcuts();
            record.tilingAppearance =
                s.controller->tilingAppearance().withBackgroundImage(std::move(image));
            bool finished = false;
            QString error = "not finished";
            s.controller->applySettings(record, [&](QString e) {
                finished = true;
                error = e;
            });
            if (!QTest::qWaitFor([&] { return finished; }, 10000))
                return QString("timed out");
            return error;
        };
        QCOMPARE(apply(first), QString());
        // Two files: the new copy, whose name has no extension, and the foreign file.
        QCOMPARE(wallpaperCopies().size(), 2); // the copy and the foreign file
        const QString copy = *s.controller->tilingAppearance().backgroundImage();
        // The copy lands beside the settings file, and the appearance now points at the copy, not
        // at the original picture.
        QCOMPARE(QFileInfo(copy).absolutePath(), QFileInfo(SettingsFile::path()).absolutePath());
        QVERIFY(
            QRegularExpression("^wallpaper-\\d+$").match(QFileInfo(copy).fileName()).hasMatch());
        // The settings file records the copy's path, not the picked picture's.
        QCOMPARE(settingsOnDisk()
                     .value("tilingAppearance")
                     .toObject()
                     .value("backgroundImage")
                     .toString(),
                 copy);
        // The same copy again copies nothing.
        QCOMPARE(apply(copy), QString());
        QCOMPARE(wallpaperCopies(), QStringList({"wallpaper-123.png", QFileInfo(copy).fileName()}));
        // A different picture makes a new copy and removes the previous one, leaving the foreign
        // file and the new copy.
        QCOMPARE(apply(second), QString());
        const QStringList now = wallpaperCopies();
        QCOMPARE(now.size(), 2);
        QVERIFY(!now.contains(QFileInfo(copy).fileName()));
        // Clearing the image removes every copy, leaving only the foreign file.
        QCOMPARE(apply(std::nullopt), QString());
        QCOMPARE(wallpaperCopies(), QStringList({"wallpaper-123.png"}));
    }

    void failuresAreReported() {
        Started s;
        // A picture that is gone by the time the controller copies it.
        SettingsRecord record;
        record.themePreference = "dark";
        record.languagePreference = "uk";
        // The path does not exist, so copying the picture fails before anything is saved.
        record.tilingAppearance =
            TilingAppearance().withBackgroundImage("/nonexistent/picture.png");
        QString error;
        bool finished = false;
        s.controller->applySettings(record, [&](QString e) {
            finished = true;
            error = e;
        });
        QTRY_VERIFY(finished);
        // The callback gets the error key, and the status shows the same error.
        QCOMPARE(error, "couldNotSaveTheBackgroundImage");
        // The failed copy stops the whole record: the language is still English although the
        // record asked for Ukrainian.
        QCOMPARE(s.controller->localeCode(), "en"); // nothing of the record applied
        QVERIFY(s.controller->statusIsError());
        QCOMPARE(localize(s.controller->statusMessage(), true, false),
                 "Could not save the background image.");

        // A settings file that cannot be replaced: a folder stands in its place.
        const QString blocker = SettingsFile::path();
        // The settings file is replaced by a non-empty folder at the same path, so writing the
        // file must fail.
        QVERIFY(QFile::remove(blocker));
        QVERIFY(QDir().mkpath(blocker + "/inside"));
        // Without a background image, only the settings file write can fail this time.
        record.tilingAppearance = TilingAppearance();
        finished = false;
        s.controller->applySettings(record, [&](QString e) {
            finished = true;
            error = e;
        });
        QTRY_VERIFY(finished);
        QVERIFY(!error.isEmpty());
        QTRY_VERIFY(s.controller->statusIsError());
        QVERIFY(s.controller->statusMessage().startsWith("Не удалось сохранить настройки"));
        // The folder is removed so later tests in this process can write the settings file again.
        QVERIFY(QDir(blocker).removeRecursively());
    }
};

QTEST_MAIN(SettingsFlowTest)
#include "tst_ui_settings_flow.moc"
