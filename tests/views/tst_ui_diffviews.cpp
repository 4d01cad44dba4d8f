#include "ui/theme/Theme.h"
#include "views/diff/DiffTextView.h"
#include "views/diff/FileDiffDialog.h"
#include "views/diff/FileDiffView.h"
#include "views/diff/PatchDialog.h"
#include "views/diff/PatchView.h"

#include "git/GitError.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

using namespace corvant;
using namespace Qt::StringLiterals;

namespace {

const QString samplePatch = u"diff --git a/f.txt b/f.txt\n"
                            "--- a/f.txt\n"
                            "+++ b/f.txt\n"
                            "@@ -1,3 +1,3 @@\n"
                            " same\n"
                            "-old line\n"
                            "+new line\n"
                            "\n"
                            " tail"_s;

// The colour painted at the middle of a line's row, near the right edge of the view.
QColor lineBackground(DiffTextView* view, int line) {
    const QImage image = view->viewport()->grab().toImage();
    const QRectF row = view->lineRect(line);
    return image.pixelColor(image.width() - 6, static_cast<int>(row.center().y()));
}

} // namespace

class DiffViewsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        Theme::setAnimationsEnabled(false);
        Theme::apply(false);
    }
    void cleanup() {
        Theme::setAnimationsEnabled(false);
        Theme::apply(false);
    }

    void patchViewPaintsLineBackgrounds_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void patchViewPaintsLineBackgrounds() {
        QFETCH(bool, dark);
        Theme::apply(dark);
        PatchView view(GitPatch{samplePatch, false});
        view.resize(700, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        DiffTextView* lines = view.linesView();
        QCOMPARE(lines->lineIdentity(6), u"diff-added-6"_s);
        QCOMPARE(lines->lineIdentity(5), u"diff-removed-5"_s);
        QCOMPARE(lines->lineIdentity(2), u"diff-context-2"_s);
        const QColor added = QColor::fromRgba(dark ? 0xFF163C2C : 0xFFDFF3E4);
        const QColor removed = QColor::fromRgba(dark ? 0xFF482322 : 0xFFFFE4E1);
        QCOMPARE(lineBackground(lines, 6), added);
        QCOMPARE(lineBackground(lines, 5), removed);
        // "+++" is a header, not an added line.
        QVERIFY(lineBackground(lines, 2) != added);
        // Every line, also the empty one, has the same height.
        const qreal pitch = lines->lineRect(5).top() - lines->lineRect(4).top();
        QCOMPARE(lines->lineRect(8).top() - lines->lineRect(7).top(), pitch);
        QCOMPARE(lines->lineRect(7).height(), pitch);
        QVERIFY(pitch >= lines->fontMetrics().height() * 1.4);
        // Backgrounds of neighbouring lines touch: no gap between removed and added.
        QCOMPARE(lines->lineRect(5).bottom(), lines->lineRect(6).top());
        QVERIFY(!view.findChild<QLabel*>(u"patch-truncated"_s));
    }

    void backgroundsFollowTheTheme() {
        PatchView view(GitPatch{samplePatch, false});
        view.resize(700, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(lineBackground(view.linesView(), 6), QColor::fromRgba(0xFFDFF3E4));
        Theme::apply(true);
        QCOMPARE(lineBackground(view.linesView(), 6), QColor::fromRgba(0xFF163C2C));
        // Text colours follow shortly after.
        const QTextBlock added = view.linesView()->document()->findBlockByNumber(6);
        QTRY_COMPARE(added.layout()->formats().value(0).format.foreground().color(),
                     QColor::fromRgba(0xFFA3EFBE));
    }

    void longPatchIsCutAndCopiesOnlyShownLines() {
        QStringList text;
        for (int i = 0; i < 4001; ++i)
            text.append(u"+"_s + QString::number(i));
        PatchView view(GitPatch{text.join(u'\n'), false});
        view.setLocale(QLocale(QLocale::English));
        view.resize(600, 400);
        view.show();
        auto* note = view.findChild<QLabel*>(u"patch-truncated"_s);
        QVERIFY(note);
        QVERIFY(note->isVisible());
        QCOMPARE(view.linesView()->lineCount(), 4000);
        auto* copy = view.findChild<QPushButton*>(u"patch-copy"_s);
        QVERIFY(copy);
        QApplication::clipboard()->clear();
        copy->click();
        const QStringList copied = QApplication::clipboard()->text().split(u'\n');
        QCOMPARE(copied.size(), 4000);
        QCOMPARE(copied.last(), u"+3999"_s);
    }

    void truncatedShortPatchShowsTheNote() {
        PatchView view(GitPatch{u"+a\n+b"_s, true});
        QVERIFY(view.findChild<QLabel*>(u"patch-truncated"_s));
        QCOMPARE(view.shown().lines.size(), 2);
    }

    void plainTextOnly() {
        PatchView view(GitPatch{u"+<b>bold</b> <img src=\"/etc/x\">"_s, false});
        QCOMPARE(view.linesView()->toPlainText(), u"+<b>bold</b> <img src=\"/etc/x\">"_s);
    }

    void fileDiffDialogSections() {
        QLocale::setDefault(QLocale(QLocale::English));
        QWidget window;
        window.show();
        auto* dialog = new FileDiffDialog(
            u"src/main.cpp"_s, GitFileDiff{u"@@ -1 +1 @@\n-a\n+b"_s, u""_s, false}, &window);
        dialog->open();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QCOMPARE(dialog->view()->sections().size(), 1);
        QVERIFY(dialog->findChild<QWidget*>(u"file-diff-section-alreadyStaged"_s));
        QVERIFY(!dialog->findChild<QWidget*>(u"file-diff-section-uncommittedChanges"_s));
        // The path is the title, never translated (a file may be called "close").
        QCOMPARE(dialog->windowTitle(), u"src/main.cpp"_s);
        QCOMPARE(dialog->buttons().size(), 1);
        QCOMPARE(dialog->buttons().first()->text(), u"Close"_s);
        QPointer<FileDiffDialog> guard(dialog);
        dialog->buttons().first()->click();
        QTRY_VERIFY(guard.isNull());

        FileDiffDialog named(u"close"_s, GitFileDiff{u"\n"_s, u" "_s, false});
        named.setLocale(QLocale(QLocale::English));
        QCOMPARE(named.windowTitle(), u"close"_s);
        auto* empty = named.findChild<QLabel*>(u"file-diff-empty"_s);
        QVERIFY(empty);
        QCOMPARE(empty->text(), u"No changes found for this file."_s);
        QLocale::setDefault(QLocale::c());
    }

    // A file diff cut by the engine, or longer than a patch may be, says so in its section and
    // lays out only the lines a patch shows; a whole one has no note.
    void fileDiffSectionsAreCut() {
        QStringList longText;
        for (int i = 0; i < PatchLines::limit + 500; ++i)
            longText.append(u"+"_s + QString::number(i));
        GitFileDiff diff{u"@@ -1 +1 @@\n-a\n+b\n"_s, longText.join(u'\n'), false};
        diff.stagedTruncated = true;
        FileDiffView view(diff);
        view.setLocale(QLocale(QLocale::English));
        QCOMPARE(view.sections().size(), 2);
        QVERIFY(view.sections().at(0).truncated);
        QVERIFY(!view.sections().at(1).truncated);
        const QList<DiffTextView*> lines = view.sectionViews();
        QCOMPARE(lines.at(0)->lineCount(), 3);
        QCOMPARE(lines.at(1)->lineCount(), PatchLines::limit);
        // One note in each section: the first was cut by the cap, the second by its length.
        for (const QString& section : {u"alreadyStaged"_s, u"uncommittedChanges"_s}) {
            auto* part = view.findChild<QWidget*>(u"file-diff-section-"_s + section);
            QVERIFY(part);
            QCOMPARE(part->findChildren<QLabel*>(u"file-diff-truncated"_s).size(), 1);
        }

        FileDiffView whole(GitFileDiff{u"-a\n+b"_s, QString(), false});
        QVERIFY(!whole.findChild<QLabel*>(u"file-diff-truncated"_s));
    }

    void patchDialogLoadsFailsAndRetries() {
        QWidget window;
        window.show();
        int calls = 0;
        QList<QPromise<GitPatch>*> promises;
        auto loader = [&]() -> QFuture<GitPatch> {
            ++calls;
            auto* promise = new QPromise<GitPatch>;
            promises.append(promise);
            promise->start();
            return promise->future();
        };
        auto* dialog = new PatchDialog(u"a.txt"_s, loader, &window);
        QSignalSpy shown(dialog, &PatchDialog::patchShown);
        QSignalSpy failed(dialog, &PatchDialog::loadFailed);
        dialog->open();
        QCOMPARE(calls, 1); // started at once
        QVERIFY(!dialog->patchView());

        promises[0]->setException(std::make_exception_ptr(
            GitError(u"Exception: fatal: could not read https://user:secret@example.com/r"_s)));
        promises[0]->finish();
        QTRY_COMPARE(failed.size(), 1);
        QVERIFY(!dialog->errorText().startsWith(u"Exception: "_s));
        QVERIFY(!dialog->errorText().contains(u"secret"_s));
        QVERIFY(dialog->findChild<QWidget*>(u"feature-load-error"_s)->isVisible());

        // Retry twice; the first retry's late answer must not replace the second's.
        dialog->findChild<QPushButton*>(u"feature-load-retry"_s)->click();
        dialog->reload();
        QCOMPARE(calls, 3);
        promises[2]->addResult(GitPatch{u"+second"_s, false});
        promises[2]->finish();
        QTRY_COMPARE(shown.size(), 1);
        promises[1]->addResult(GitPatch{u"+first"_s, false});
        promises[1]->finish();
        QTest::qWait(50);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(dialog->patchView()->shown().lines, QStringList{u"+second"_s});
        qDeleteAll(promises);
    }

    void patchDialogSurvivesAThrowingLoader() {
        PatchDialog dialog(u"x"_s, []() -> QFuture<GitPatch> { throw GitError(u"boom"_s); });
        QSignalSpy failed(&dialog, &PatchDialog::loadFailed);
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(dialog.errorText(), u"boom"_s);
    }
};

QTEST_MAIN(DiffViewsTest)
#include "tst_ui_diffviews.moc"
