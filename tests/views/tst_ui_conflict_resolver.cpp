// The conflict resolver dialog driven through its controls against real conflicts: layouts by
// size, blocks taken with the buttons, typing that keeps the file's line ends, deleting through
// an absent side, the discard question, the shortened preview, errors by kind in three
// languages, the way out for conflicts the dialog cannot write, and the busy state.

#include "views/ConflictRepos.h"

#include "git/ConflictText.h"
#include "git/GitService.h"
#include "support/RepoFixture.h"
#include "support/UiTestHelpers.h"
#include "ui/i18n/Localisation.h"
#include "ui/widgets/KeyboardDialog.h"
#include "views/conflicts/ConflictDraft.h"
#include "views/conflicts/ConflictPanels.h"
#include "views/conflicts/ConflictResolverDialog.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace corvant;
using namespace corvant::test;

namespace {

// The conflicted file that every test uses.
const QString kPath = QStringLiteral("notes.txt");

// Records the URLs the desktop would open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Every URL passed to open, in call order.
    QList<QUrl> urls;
public slots:
    // The slot is named open to match the member name given to QDesktopServices::setUrlHandler.
    void open(const QUrl& url) { urls << url; }
};

// Finds a child of the dialog by object name and type, QPushButton by default; it returns null
// when none matches.
template <typename T = QPushButton>
T* control(const QWidget& dialog, const char* name) {
    return dialog.findChild<T*>(QString::fromLatin1(name));
}

// Each character goes as its own key click with Key_unknown and the character as text, so the
// widget inserts it as if typed.
void typeText(QWidget* widget, const QString& text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

class ConflictResolverTest : public QObject {
    Q_OBJECT

private:
    // Parent of every dialog a test opens; init makes a new one, and cleanup destroys it together
    // with those dialog children.
    std::unique_ptr<QWidget> m_window;

    // Opens the resolver on the test window and waits for the versions.
    ConflictResolverDialog* open(const RepoFixture& repo, const QString& path = kPath) {
        auto* dialog = new ConflictResolverDialog(std::make_shared<GitService>(), repo.path(), path,
                                                  m_window.get());
        dialog->open();
        // Gives up after 30 s of loading and returns null, which each caller checks with QVERIFY.
        if (!QTest::qWaitFor([dialog] { return !dialog->draft().busy(); }, 30000))
            return nullptr;
        settle();
        return dialog;
    }

    // Waits until the dialog has closed; returns its result, or -1 when it did not close.
    static int closedWith(QSignalSpy& finished) {
        // The spy is read before waiting because finished may already have been emitted by the
        // click that closed the dialog.
        if (finished.isEmpty() && !finished.wait(30000))
            return -1;
        // The first argument of the first emission is the dialog's result code.
        return finished.first().first().toInt();
    }

private slots:
    // The default locale is English, so the texts compared below are English; errorsByKind sets
    // its own language on each dialog.
    void initTestCase() {
        isolateUiEnvironment();
        setActiveLanguage(true, false);
        QLocale::setDefault(QLocale(QLocale::English));
    }

    // Each test gets a fresh, shown 1300 × 900 parent, so no dialog inherits the state of an
    // earlier one.
    void init() {
        m_window = std::make_unique<QWidget>();
        m_window->resize(1300, 900);
        m_window->show();
    }

    void cleanup() {
        m_window.reset();
        settle();
    }

    // 1180 × 760 gives the side-by-side, full layout; narrowing to 860 switches to tabs, and
    // lowering to 600 switches to compact.
    void layoutFollowsTheRoom_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("sideBySide");
        QTest::addColumn<bool>("compact");
        QTest::newRow("wide and high") << QSize(1180, 760) << true << false;
        QTest::newRow("narrow: tabs that open on the result") << QSize(860, 760) << false << false;
        QTest::newRow("low: compact") << QSize(1180, 600) << true << true;
    }

    void layoutFollowsTheRoom() {
        QFETCH(QSize, size);
        QFETCH(bool, sideBySide);
        QFETCH(bool, compact);
        RepoFixture repo;
        repo.makeConflict(kPath);
        ConflictResolverDialog* dialog = open(repo);
        QVERIFY(dialog);
        dialog->resize(size);
        // The short wait lets the layout change that the resize sets off take effect before it is
        // read.
        QTest::qWait(20);
        QCOMPARE(dialog->sideBySide(), sideBySide);
        QCOMPARE(dialog->compact(), compact);
        auto* tabs = control<QTabWidget>(*dialog, "conflict-tabs");
        QCOMPARE(tabs->isVisible(), !sideBySide);
        if (!sideBySide) {
            QCOMPARE(tabs->count(), 3);
            // The tabs are Current at 0 and Result at 2, and they open on Result.
            QCOMPARE(tabs->currentIndex(), 2);
            QCOMPARE(tabs->tabText(2), QStringLiteral("Result"));
            QCOMPARE(tabs->tabText(0), QStringLiteral("Current"));
        }
        auto* reload = control(*dialog, "conflict-reload");
        QCOMPARE(control<QLabel>(*dialog, "conflict-description")->isVisible(), !compact);
        QCOMPARE(control<QToolButton>(*dialog, "conflict-info")->isVisible(), compact);
        // In the compact layout the reload button shows no text, only its icon.
        QCOMPARE(reload->text(), compact ? QString() : QStringLiteral("Reload versions"));
        // What a screen reader says, from the text or, as an icon, from the tooltip.
        QCOMPARE(QAccessible::queryAccessibleInterface(reload)->text(QAccessible::Name),
                 QStringLiteral("Reload versions"));
        auto* save = control(*dialog, "conflict-save");
        QCOMPARE(save->text(), QStringLiteral("Save and mark resolved"));
        // In the compact layout the save button takes the rest of the row.
        QCOMPARE(save->width() > dialog->width() / 2, compact);
        // Whatever the layout, the result editor is there and the first block can be taken.
        QVERIFY(control(*dialog, "conflict-block-current")->isVisible());
        QVERIFY(control<QPlainTextEdit>(*dialog, "conflict-result")->isVisible());
    }

    // The conflict has two blocks, at lines two and eight. The first takes the current side and
    // the second takes the incoming side, and save stays disabled until both are decided.
    void blocksTakenWithTheButtons() {
        RepoFixture repo;
        mergeConflict(repo, kPath, "one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine\n",
                      {"one\ntwo ours\nthree\nfour\nfive\nsix\nseven\neight ours\nnine\n"},
                      {"one\ntwo theirs\nthree\nfour\nfive\nsix\nseven\neight theirs\nnine\n"});
        ConflictResolverDialog* dialog = open(repo);
        QVERIFY(dialog);
        QSignalSpy finished(dialog, &QDialog::finished);
        auto* save = control(*dialog, "conflict-save");
        auto* current = control(*dialog, "conflict-block-current");
        auto* incoming = control(*dialog, "conflict-block-incoming");
        QVERIFY(!save->isEnabled());
        current->click();
        QVERIFY(current->isVisible()); // the second block is next
        QVERIFY(!save->isEnabled());
        incoming->click();
        // Once the last block is decided, the block buttons hide.
        QVERIFY(!current->isVisible());
        QVERIFY(save->isEnabled());
        // The keyboard is left in the result, not on a hidden button.
        QCOMPARE(QApplication::focusWidget(), control<QWidget>(*dialog, "conflict-result"));
        save->click();
        QCOMPARE(closedWith(finished), int(QDialog::Accepted));
        // The file gets ours for the first block and theirs for the second.
        QCOMPARE(repo.read(kPath),
                 QByteArray("one\ntwo ours\nthree\nfour\nfive\nsix\nseven\neight theirs\nnine\n"));
        // No unmerged entry remains for the file once it is saved and marked resolved.
        QCOMPARE(unmerged(repo, kPath), QString());
    }

    // The file uses CRLF and has no final line end. The editor shows LF, while the draft and the
    // saved file keep CRLF.
    void typingKeepsTheFileLineEnds() {
        RepoFixture repo;
        mergeConflict(repo, kPath, "one\r\ntwo\r\nthree", {"one\r\ntwo ours\r\nthree"},
                      {"one\r\ntwo theirs\r\nthree"});
        ConflictResolverDialog* dialog = open(repo);
        QVERIFY(dialog);
        QSignalSpy finished(dialog, &QDialog::finished);
        auto* editor = control<QPlainTextEdit>(*dialog, "conflict-result");
        control(*dialog, "conflict-block-both")->click();
        QCOMPARE(editor->toPlainText(), QStringLiteral("one\ntwo ours\ntwo theirs\nthree"));
        // 4 is just after "one\n", where the taken block begins.
        QCOMPARE(editor->textCursor().position(), 4); // at the start of the taken block

        editor->setFocus();
        // X goes before "two ours". End then moves to the end of that line, and Return adds a
        // break that the draft stores as \r\n, ahead of the Cyrillic word.
        typeText(editor, QStringLiteral("X"));
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClick(editor, Qt::Key_Return);
        typeText(editor, QStringLiteral("жёлтый"));
        const QString expected =
            QStringLiteral("one\r\nXtwo ours\r\nжёлтый\r\ntwo theirs\r\nthree");
        QCOMPARE(dialog->draft().text(), expected);
        QVERIFY(dialog->draft().dirty());
        control(*dialog, "conflict-save")->click();
        QCOMPARE(closedWith(finished), int(QDialog::Accepted));
        // The draft is written out as UTF-8, with its CRLF line ends.
        QCOMPARE(repo.read(kPath), expected.toUtf8());
    }

    void tabTypesAndCtrlTabMovesOn() {
        RepoFixture repo;
        repo.makeConflict(kPath);
        ConflictResolverDialog* dialog = open(repo);
        QVERIFY(dialog);
        auto* editor = control<QPlainTextEdit>(*dialog, "conflict-result");
        editor->setFocus();
        // Tab inserts a tab character; Ctrl+Tab and Ctrl+Shift+Backtab move focus out of the
        // editor, and Shift+Backtab from the next control comes back. Only the first key adds to
        // the text.
        QTest::keyClick(editor, Qt::Key_Tab);
        QVERIFY(dialog->draft().text().startsWith(u'\t'));
        QCOMPARE(QApplication::focusWidget(), editor);
        QTest::keyClick(editor, Qt::Key_Tab, Qt::ControlModifier);
        QWidget* next = QApplication::focusWidget();
        QVERIFY(next && next != editor && dialog->isAncestorOf(next));
        QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), editor);
        QTest::keyClick(editor, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(QApplication::focusWidget() != editor);
        QCOMPARE(dialog->draft().text().count(u'\t'), 1);
    }

    void absentSideAsksBeforeDeleting() {
        RepoFixture repo;
        // Ours is given as empty, so the file is absent on that side, and taking ours means
        // deleting it.
        mergeConflict(repo, kPath, "base\n", {}, {"changed\n"});
        ConflictResolverDialog* dialog = open(repo);
        QVERIFY(dialog);
        QSignalSpy finished(dialog, &QDialog::finished);
        QCOMPARE(control<QLabel>(*dialog, "conflict-ours-message")->text(),
                 QStringLiteral("The file is absent on this side."));
        control(*dialog, "conflict-use-ours")->click();
        auto* message = control<QLabel>(*dialog, "conflict-result-message");
        QVERIFY(message->isVisible());
        QCOMPARE(message->text(), QStringLiteral("Result: delete the file."));
        // With deletion as the result, the editor hides and a message takes its place.
        QVERIFY(!control<QWidget>(*dialog, "conflict-result")->isVisible());

        // The first pass cancels the question, and the dialog and the file both stay; the second
        // pass confirms, and the dialog closes.
        for (const bool confirm : {false, true}) {
            control(*dialog, "conflict-save")->click();
            auto* question =
                shown<KeyboardDialog>(*dialog, QStringLiteral("conflict-delete-question"));
            QVERIFY(question);
            QCOMPARE(control<QLabel>(*question, "confirm-detail")->text(), kPath);
            QCOMPARE(control(*question, "confirm-button")->text(),
                     QStringLiteral("Delete and stage"));
            if (confirm) {
                control(*question, "confirm-button")->click();
            } else {
                QCOMPARE(control(*question, "dialog-button-cancel")->text(),
                         QStringLiteral("Cancel"));
                control(*question, "dialog-button-cancel")->click();
                QTest::qWait(20);
                QVERIFY(finished.isEmpty());
                QVERIFY(QFileInfo::exists(repo.filePath(kPath)));
            }
        }
        QCOMPARE(closedWith(finished), int(QDialog::Accepted));
        QVERIFY(!QFileInfo::exists(repo.filePath(kPath)));
        QCOMPARE(unmerged(repo, kPath), QString());
    }

    void unsavedResultIsNotDroppedSilently_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("close button") << false;
    }

    void unsavedResultIsNotDroppedSilently() {
        QFETCH(bool, escape);
        RepoFixture repo;
        repo.makeConflict(kPath);
        const QByteArray before = repo.read(kPath);
        ConflictResolverDialog* dialog = open(repo);
        QVERIFY(dialog);
        QSignalSpy finished(dialog, &QDialog::finished);
        auto* editor = control<QPlainTextEdit>(*dialog, "conflict-result");
        editor->setFocus();
        typeText(editor, QStringLiteral("kept "));
        const QString typed = dialog->draft().text();
        QVERIFY(typed.startsWith(QStringLiteral("kept ")));

        // Tries to close the dialog once, by Escape or by the close button, and returns the
        // discard question if one is shown.
        auto closeOnce = [&] {
            if (escape)
                QTest::keyClick(editor, Qt::Key_Escape);
            else
                control(*dialog, "conflict-close")->click();
            return shown<KeyboardDialog>(*dialog, QStringLiteral("conflict-discard-question"));
        };
        KeyboardDialog* question = closeOnce();
        QVERIFY(question);
        QCOMPARE(control<QLabel>(*question, "confirm-message")->text(),
                 QStringLiteral("Discard the unsaved result?"));
        auto* stay = control(*question, "dialog-button-cancel");
        QCOMPARE(stay->text(), QStringLiteral("Keep editing"));
        // Keep editing leaves the dialog open with the typed text still in the draft and in the
        // editor.
        stay->click();
        settle();
        QTest::qWait(20);
        QVERIFY(finished.isEmpty());
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->draft().text(), typed);
        QCOMPARE(editor->toPlainText(), typed);

        question = closeOnce();
        QVERIFY(question);
        QCOMPARE(control(*question, "confirm-button")->text(), QStringLiteral("Discard"));
        control(*question, "confirm-button")->click();
        // Discarding rejects the dialog, and the file keeps its bytes and stays unmerged.
        QCOMPARE(closedWith(finished), int(QDialog::Rejected));
        QCOMPARE(repo.read(kPath), before);
        QVERIFY(!unmerged(repo, kPath).isEmpty());
    }

    void nothingUnsavedClosesAtOnce() {
        RepoFixture repo;
        repo.makeConflict(kPath);
        ConflictResolverDialog* dialog = open(repo);
        QVERIFY(dialog);
        QSignalSpy finished(dialog, &QDialog::finished);
        // With no unsaved change, Escape closes the dialog at once and no question is made.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QCOMPARE(closedWith(finished), int(QDialog::Rejected));
        QVERIFY(!dialog->findChild<KeyboardDialog*>(QStringLiteral("conflict-discard-question")));
    }

    void longVersionShowsItsBeginning() {
        RepoFixture repo;
        QByteArray longText;
        // 1875 lines of 16 bytes each make exactly 30000.
        while (longText.size() < 30000)
            longText += "0123456789abcde\n"; // 16 characters a line: exactly 30000
        QCOMPARE(longText.size(), 30000);
        mergeConflict(repo, kPath, "base\n", {"ours\n"}, {longText});
        ConflictResolverDialog* dialog = open(repo);
        QVERIFY(dialog);
        QSignalSpy finished(dialog, &QDialog::finished);
        const QString shown =
            control<QPlainTextEdit>(*dialog, "conflict-theirs-text")->toPlainText();
        // The preview keeps the first 24000 characters and adds "\n…", so it has 24002.
        QCOMPARE(shown.size(), 24002);
        QCOMPARE(shown, QString::fromLatin1(longText.left(24000)) + QStringLiteral("\n…"));
        auto* note = control<QLabel>(*dialog, "conflict-theirs-shortened");
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(),
                 QStringLiteral("Preview shortened; choosing uses the complete file."));
        QVERIFY(!control<QLabel>(*dialog, "conflict-ours-shortened")->isVisible());

        control(*dialog, "conflict-use-theirs")->click();
        control(*dialog, "conflict-save")->click();
        QCOMPARE(closedWith(finished), int(QDialog::Accepted));
        // Choosing theirs writes the complete 30000 bytes, not the shortened preview.
        QCOMPARE(repo.read(kPath), longText);
    }

    void binaryVersionIsChosenWhole() {
        RepoFixture repo;
        // The explicit length keeps the bytes after the leading NUL.
        const QByteArray theirs("\x00\x02theirs", 8);
        mergeConflict(repo, kPath,
                      QByteArray("\x00"
                                 "base",
                                 5),
                      {QByteArray("\x00ours", 5)}, {theirs});
        ConflictResolverDialog* dialog = open(repo);
        QVERIFY(dialog);
        QSignalSpy finished(dialog, &QDialog::finished);
        QCOMPARE(
            control<QLabel>(*dialog, "conflict-theirs-message")->text(),
            QStringLiteral("Binary data or non-UTF-8 text. You can choose the entire version."));
        // Binary versions cannot be merged by block, so the editor stays hidden and save stays off
        // until a whole version is chosen.
        auto* message = control<QLabel>(*dialog, "conflict-result-message");
        QCOMPARE(message->text(), QStringLiteral("Choose one of the complete versions."));
        QVERIFY(!control<QWidget>(*dialog, "conflict-result")->isVisible());
        QVERIFY(!control(*dialog, "conflict-save")->isEnabled());
        control(*dialog, "conflict-use-theirs")->click();
        QCOMPARE(message->text(), QStringLiteral("The complete file version is selected."));
        control(*dialog, "conflict-save")->click();
        QCOMPARE(closedWith(finished), int(QDialog::Accepted));
        QCOMPARE(repo.read(kPath), theirs);
    }

    void errorsByKind_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        // An empty value in this column means the external-editor button must stay hidden.
        QTest::addColumn<QString>("openExternal"); // empty: not offered
        QTest::newRow("en/large")
            << "en"
            << "large"
            << "The file exceeds 1 MiB. Resolve it in an external editor and stage it using Git."
            << "Open in external editor";
        QTest::newRow("ru/large") << "ru"
                                  << "large"
                                  << "Файл больше 1 МиБ. Исправьте его во внешнем редакторе и "
                                     "добавьте в индекс через Git."
                                  << "Открыть во внешнем редакторе";
        QTest::newRow("uk/large") << "uk"
                                  << "large"
                                  << "Файл більший за 1 МіБ. Виправте його в зовнішньому редакторі "
                                     "й додайте до індексу через Git."
                                  << "Відкрити в зовнішньому редакторі";
        QTest::newRow("en/stale")
            << "en"
            << "stale"
            << "The file or conflict changed outside this window. Reload the versions."
            << "";
        QTest::newRow("ru/stale")
            << "ru"
            << "stale"
            << "Файл или конфликт изменился вне этого окна. Загрузите версии заново."
            << "";
        QTest::newRow("uk/stale")
            << "uk"
            << "stale"
            << "Файл або конфлікт змінився поза цим вікном. Завантажте версії знову."
            << "";
    }

    void errorsByKind() {
        QFETCH(QString, language);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(QString, openExternal);
        RepoFixture repo;
        repo.makeConflict(kPath);
        if (kind == u"large")
            repo.write(kPath, QByteArray(kConflictByteLimit + 1, 'x'));
        ConflictResolverDialog* dialog = open(repo);
        QVERIFY(dialog);
        // The locale is set after loading, so the error text must follow the dialog's language.
        dialog->setLocale(QLocale(language));
        // For "stale", a block is taken and the file is then changed on disk before saving, so the
        // save finds the change and reports it.
        if (kind == u"stale") {
            control(*dialog, "conflict-block-current")->click();
            repo.write(kPath, "changed outside\n");
            control(*dialog, "conflict-save")->click();
            QVERIFY(QTest::qWaitFor([dialog] { return !dialog->draft().busy(); }, 30000));
        }
        QCOMPARE(dialog->draft().error(), kind);
        auto* error = control<QLabel>(*dialog, "conflict-error");
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), message);
        // The message is shown as plain text, so nothing in it is taken as markup.
        QCOMPARE(error->textFormat(), Qt::PlainText);
        QVERIFY(!control(*dialog, "conflict-save")->isEnabled());
        QVERIFY(control(*dialog, "conflict-reload")->isEnabled());
        auto* external = control(*dialog, "conflict-open-external");
        QCOMPARE(external->isVisible(), !openExternal.isEmpty());
        if (!openExternal.isEmpty())
            QCOMPARE(external->text(), openExternal);
    }

    void unwritableConflictHasAWayOut() {
        RepoFixture repo;
        repo.makeConflict(kPath);
        const QByteArray large(kConflictByteLimit + 1, 'x');
        repo.write(kPath, large);
        ConflictResolverDialog* dialog = open(repo);
        QVERIFY(dialog);
        QSignalSpy finished(dialog, &QDialog::finished);
        QCOMPARE(control<QLabel>(*dialog, "conflict-state")->text(),
                 QStringLiteral("Versions unavailable."));

        UrlCatcher catcher;
        // While registered, opening any file URL goes to catcher instead of the desktop; it is
        // removed at once so later tests open nothing.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        control(*dialog, "conflict-open-external")->click();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(repo.filePath(kPath))});

        // Without a way to stage, marking is not offered; with one, it asks first.
        QVERIFY(!control(*dialog, "conflict-mark-resolved")->isVisible());
        int staged = 0;
        // The action gets a callback and, here, reports whether git add exited with 0; staged
        // counts how often it runs.
        dialog->setMarkResolvedAction([&repo, &staged](std::function<void(bool)> done) {
            ++staged;
            repo.git({QStringLiteral("add"), QStringLiteral("--"), kPath});
            done(repo.lastExitCode() == 0);
            return true;
        });
        auto* mark = control(*dialog, "conflict-mark-resolved");
        QVERIFY(mark->isVisible());
        QCOMPARE(mark->text(), QStringLiteral("Mark as resolved"));
        mark->click();
        auto* question = shown<KeyboardDialog>(*dialog, QStringLiteral("conflict-mark-question"));
        QVERIFY(question);
        // The question comes before the action runs, so nothing is staged until it is confirmed.
        QCOMPARE(staged, 0);
        control(*question, "confirm-button")->click();
        QCOMPARE(closedWith(finished), int(QDialog::Accepted));
        QCOMPARE(staged, 1);
        QVERIFY(dialog->markedResolved());
        QCOMPARE(unmerged(repo, kPath), QString());
        // Marking resolved stages the file as it is, with its bytes untouched.
        QCOMPARE(repo.read(kPath), large);
    }

    void busyDisablesWhatChangesTheResult() {
        RepoFixture repo;
        repo.makeConflict(kPath);
        ConflictResolverDialog* dialog = open(repo);
        QVERIFY(dialog);
        QSignalSpy finished(dialog, &QDialog::finished);
        control(*dialog, "conflict-block-incoming")->click();
        control(*dialog, "conflict-save")->click();
        // Saving runs in the background, so the draft is busy right after the click.
        QVERIFY(dialog->draft().busy());
        for (const char* name : {"conflict-save", "conflict-reload", "conflict-close",
                                 "conflict-use-ours", "conflict-use-theirs"})
            QVERIFY2(!control(*dialog, name)->isEnabled(), name);
        QVERIFY(control<QPlainTextEdit>(*dialog, "conflict-result")->isReadOnly());
        // While busy, Escape does nothing; the save then finishes and closes the dialog with
        // Accepted.
        QTest::keyClick(dialog, Qt::Key_Escape); // cannot close while saving
        QVERIFY(finished.isEmpty());
        QCOMPARE(closedWith(finished), int(QDialog::Accepted));
        // Taking the incoming block of makeConflict's conflict gives "theirs\n".
        QCOMPARE(repo.read(kPath), QByteArray("theirs\n"));
    }

    void sharedDraftOutlivesTheDialog() {
        RepoFixture repo;
        repo.makeConflict(kPath);
        auto draft =
            std::make_shared<ConflictDraft>(std::make_shared<GitService>(), repo.path(), kPath);
        // The draft is loaded and its block taken before any dialog exists.
        draft->loadNow();
        draft->acceptBlock(ConflictDraft::Take::Both);
        auto* dialog = new ConflictResolverDialog(std::make_shared<GitService>(), repo.path(),
                                                  kPath, m_window.get(), draft);
        dialog->open();
        // A dialog given a draft shows that draft's text instead of loading its own.
        QCOMPARE(control<QPlainTextEdit>(*dialog, "conflict-result")->toPlainText(),
                 QStringLiteral("ours\ntheirs\n"));
        QVERIFY(!draft->busy()); // a loaded draft is not loaded again
        // forgetChanges lets reject close without the discard question.
        dialog->draft().forgetChanges();
        dialog->reject();
        delete dialog;
        // Deleting the dialog leaves the shared draft alive, with its text intact.
        QVERIFY(!draft->disposed());
        QCOMPARE(draft->text(), QStringLiteral("ours\ntheirs\n"));
    }
};

QTEST_MAIN(ConflictResolverTest)
#include "tst_ui_conflict_resolver.moc"
