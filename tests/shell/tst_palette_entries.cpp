/*
 * Checks two helpers from the palette flow: addKeyHints, which adds a command's shortcut to the
 * tooltips of buttons under a widget, and paletteEntries, which lists tag and remote entries for
 * an open repository. The tag test clones a fixture repository so the clone has an origin remote.
 * It opens the clone through an AppController and reads the entries in three locales. It then
 * calls the fetch entry's run callback and waits for the controller to go idle before checking
 * that origin/main moved to the remote's new commit.
 */
#include "git/GitService.h"
#include "shell/flows/CommandTable.h"
#include "shell/flows/PaletteEntries.h"
#include "shell/state/AppController.h"
#include "support/RepoFixture.h"
#include "support/UiTestHelpers.h"

#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace corvant;
using corvant::test::RepoFixture;

// What the palette offers beside the commands: tags and remotes, in every language, and an
// entry that runs.
class PaletteEntriesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::isolateUiEnvironment(); }

    // A button that stands for a command with keys names them in its tooltip, once.
    void keysInTooltips() {
        QWidget root;
        auto* fetch = new QPushButton("Fetch", &root);
        auto* pull = new QPushButton("Pull", &root);
        pull->setToolTip("Pull — not available yet");
        auto* other = new QPushButton("Something", &root);
        other->setToolTip("as it was");
        auto* icon = new QToolButton(&root);
        icon->setToolTip("Fetch");
        // Running the helper twice shows that a tooltip which already carries the hint does not
        // get it a second time.
        for (int pass = 0; pass < 2; ++pass)
            flows::addKeyHints(&root, QLocale(QLocale::English));
        QCOMPARE(fetch->toolTip(), "Fetch (F5)");
        // The key hint goes right after the command name and before the text that was already
        // there.
        QCOMPARE(pull->toolTip(), "Pull (Ctrl + Shift + L) — not available yet");
        QCOMPARE(other->toolTip(), "as it was");
        // Only the tooltip text is matched, so an icon-only tool button whose tooltip names a
        // command gets the hint too.
        QCOMPARE(icon->toolTip(), "Fetch (F5)");

        auto* russian = new QPushButton(&root);
        // A button with no text and no tooltip gets nothing added, in a non-English locale as
        // well.
        flows::addKeyHints(&root, QLocale(QLocale::Russian));
        QVERIFY(russian->toolTip().isEmpty());
    }

    void tagsAndRemotes() {
        RepoFixture remote;
        remote.commitFile("a.txt", "a\n", "first");
        RepoFixture repo(false);
        QProcess clone;
        // Cloning into repo.path() gives repo an origin remote that points at the remote fixture.
        clone.start("git", {"clone", "-q", remote.path(), repo.path()});
        QVERIFY(clone.waitForFinished() && clone.exitCode() == 0);
        repo.git({"tag", "-a", "v1.0", "-m", "release"});
        // The hash is read after tagging, and the tag entry's detail must be a prefix of it.
        const QString tagged = repo.head();

        AppController controller(std::make_shared<GitService>(), nullptr);
        QVERIFY(test::openAndWait(controller, repo.path()));
        const auto find = [&](const QList<PaletteEntry>& entries, const QString& id) {
            for (const PaletteEntry& entry : entries) {
                if (entry.id == id)
                    return entry;
            }
            // When the id is absent, a default entry with empty fields comes back, so the
            // comparisons below fail rather than crash.
            return PaletteEntry{};
        };
        const struct {
            QLocale locale;
            QString tag;
            QString fetch;
        } languages[] = {
            {QLocale(QLocale::English), "Tag v1.0: commit", "Fetch from origin"},
            {QLocale(QLocale::Russian), "Тег v1.0: коммит", "Получить изменения из origin"},
            {QLocale(QLocale::Ukrainian), "Тег v1.0: коміт", "Отримати зміни з origin"},
        };
        for (const auto& language : languages) {
            const QList<PaletteEntry> entries =
                flows::paletteEntries(controller, {}, nullptr, language.locale);
            const PaletteEntry tag = find(entries, "tag:v1.0");
            QCOMPARE(tag.title, language.tag);
            // The alias stays English in every locale while the title is translated.
            QCOMPARE(tag.alias, "Tag v1.0");
            // An annotated tag shows the commit it marks.
            QVERIFY(tagged.startsWith(tag.detail) && !tag.detail.isEmpty());
            const PaletteEntry fetch = find(entries, "fetch-remote:origin");
            QCOMPARE(fetch.title, language.fetch);
            QCOMPARE(fetch.alias, "Fetch from origin");
            // An empty disabledWhy means the entry is offered as enabled.
            QVERIFY(fetch.disabledWhy.isEmpty());
        }

        // The fetch entry brings the remote's new commit.
        const QString incoming = remote.commitFile("b.txt", "b\n", "second");
        // Entries are read again after the remote gained a commit, and the fetch entry's run
        // callable is taken from that list.
        const PaletteEntry fetch =
            find(flows::paletteEntries(controller, {}, nullptr, QLocale(QLocale::English)),
                 "fetch-remote:origin");
        QVERIFY(fetch.run);
        fetch.run();
        // The fetch finishes later, so the check waits for the controller to become idle before
        // reading any results.
        QVERIFY(test::waitIdle(controller));
        QVERIFY2(!controller.statusIsError(), qPrintable(controller.statusMessage()));
        // origin/main only reaches the new hash if the fetch actually ran against the remote.
        QCOMPARE(repo.git({"rev-parse", "origin/main"}).trimmed(), incoming);
    }
};

QTEST_MAIN(PaletteEntriesTest)
#include "tst_palette_entries.moc"
