#pragma once

#include "ui/widgets/Ui.h"

#include <QList>
#include <QString>
#include <QWidget>

class QPushButton;

namespace corvant {
class AppController;
class StashDialog;
} // namespace corvant

namespace corvant::test {

// isolateEnvironment(), then animations off and the light theme; call once, in initTestCase.
void isolateUiEnvironment();

// Opens `path` (not remembered) and waits up to 30 s; true when it loaded with a snapshot.
bool openAndWait(AppController& controller, const QString& path);

// Waits up to 30 s until the controller runs no command; true when it is idle.
bool waitIdle(const AppController& controller);

// Waits up to 30 s until the stash dialog neither loads nor runs and the controller is idle.
bool waitIdle(const StashDialog& dialog, const AppController& controller);

// Delivers the pending deferred deletes, so that closed dialogs and replaced widgets are gone.
void settle();

// After settle(), the first T named `name` under `root` that is ui::shownOrAboutTo; else null.
template <typename T>
T* shown(const QWidget& root, const QString& name) {
    settle();
    for (auto* widget : root.findChildren<T*>(name)) {
        if (ui::shownOrAboutTo(widget, &root))
            return widget;
    }
    return nullptr;
}

// The first push button under `root`, shown or about to be, whose text is `text`; null if none.
QPushButton* buttonWithText(const QWidget& root, const QString& text);

// Clicks, with the mouse, the row of `path` in the changes list shown under `root`: on its check
// mark (`onCheck`), else on the rest of the row, which opens it. Its check state before the click
// goes to `wasChecked` when given. False when no shown list holds the file.
bool clickChange(const QWidget& root, const QString& path, bool onCheck,
                 bool* wasChecked = nullptr);

// Clicks, with the mouse, the chip of the branch `name` among the branch chips shown under
// `root`: its delete mark (`remove`), else the chip itself. False when no shown chip has it.
bool clickBranch(const QWidget& root, const QString& name, bool remove);

} // namespace corvant::test
