/*
 * Helpers that UI tests use to drive the application through Qt Test: environment setup, waits
 * that spin the event loop until the controller or a dialog is settled, and lookups and mouse
 * clicks. The lookups consider only widgets that ui::shownOrAboutTo accepts under a root. They
 * first flush deferred deletes through settle(), so widgets scheduled for deletion are not found.
 */
#include "support/UiTestHelpers.h"

#include "shell/state/AppController.h"
#include "support/RepoFixture.h"
#include "ui/theme/Theme.h"
#include "views/branches/BranchChips.h"
#include "views/changes/ChangesList.h"
#include "views/stash/StashDialog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QtTest>

namespace corvant::test {

void isolateUiEnvironment() {
    isolateEnvironment();
    Theme::setAnimationsEnabled(false);
    Theme::apply(false);
}

bool openAndWait(AppController& controller, const QString& path) {
    bool finished = false;
    // qWaitFor processes events while it polls, which is what lets this completion callback run
    // and set finished.
    controller.openRepository(path, false, [&] { finished = true; });
    // The conditions are checked in order: load completion, then a snapshot, then the tag list. A
    // time-out in the first skips the rest.
    return QTest::qWaitFor([&] { return finished; }, 30000) && controller.snapshot().has_value() &&
           QTest::qWaitFor([&] { return !controller.snapshot()->tagsPending; }, 30000);
}

// Settled: no operation runs, and the tag list that follows a snapshot is in.
bool waitIdle(const AppController& controller) {
    return QTest::qWaitFor(
        [&] {
            // With no snapshot there is no pending tag list to wait for.
            return !controller.busy() &&
                   (!controller.snapshot() || !controller.snapshot()->tagsPending);
        },
        30000);
}

bool waitIdle(const StashDialog& dialog, const AppController& controller) {
    return QTest::qWaitFor(
        [&] { return !dialog.loading() && !dialog.running() && !controller.busy(); }, 30000);
}

void settle() {
    // A null receiver delivers the DeferredDelete events of every object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QPushButton* buttonWithText(const QWidget& root, const QString& text) {
    for (auto* button : root.findChildren<QPushButton*>()) {
        if (button->text() == text && ui::shownOrAboutTo(button, &root))
            return button;
    }
    return nullptr;
}

bool clickChange(const QWidget& root, const QString& path, bool onCheck, bool* wasChecked) {
    settle();
    for (auto* list : root.findChildren<ChangesList*>()) {
        const int row = list->rowOf(path);
        if (row < 0 || !ui::shownOrAboutTo(list, &root))
            continue;
        const QModelIndex index = list->model()->index(row, 0);
        // The state is read before the click, so a test can tell whether the click toggled it.
        if (wasChecked)
            *wasChecked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // Scrolling first makes the row visible, so its rectangles map to points inside the
        // viewport, in whose coordinates the click is given.
        list->scrollTo(index);
        const QPoint at =
            onCheck ? list->checkRect(row).center() : list->visualRect(index).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        return true;
    }
    return false;
}

bool clickBranch(const QWidget& root, const QString& name, bool remove) {
    settle();
    for (auto* chips : root.findChildren<BranchChips*>()) {
        const int row = chips->rowOf(name);
        if (row < 0 || !ui::shownOrAboutTo(chips, &root))
            continue;
        chips->scrollTo(chips->model()->index(row, 0));
        const QRect part =
            chips->partRect(row, remove ? BranchChips::Part::Remove : BranchChips::Part::Chip);
        // The chip is clicked 12 pixels inside its left edge at its vertical centre, while the
        // delete mark is clicked at its centre.
        QTest::mouseClick(chips->viewport(), Qt::LeftButton, {},
                          remove ? part.center() : QPoint(part.left() + 12, part.center().y()));
        return true;
    }
    return false;
}

} // namespace corvant::test
