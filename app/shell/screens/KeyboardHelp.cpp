/*
 * Builds the keyboard help dialog inside a scroll area. The first part is a grid of the
 * application's shortcuts from the command table. In tiling mode it adds a note, the workspace's
 * current bindings and each pane's keys. applicationShortcutRows() picks the commands that have a
 * shortcut text. showKeyboardHelp() lays rows out as two-column grids of keys and descriptions,
 * then opens the dialog and returns it. The dialog deletes itself when closed.
 */
#include "shell/screens/KeyboardHelp.h"

#include "shell/flows/CommandTable.h"
#include "tiling/workspace/WorkspaceKeys.h"
#include "tiling/workspace/WorkspaceTexts.h"
#include "tiling/workspace/panes/PaneTexts.h"
#include "ui/i18n/Localisation.h"
#include "ui/i18n/LocalizedText.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/KeyboardDialog.h"
#include "ui/widgets/Ui.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvant {

// Keeps the command table's order and leaves out commands whose shortcut text is empty. Each row
// stores the title key as its description text and the command id for a later lookup.
QList<ShortcutRow> applicationShortcutRows() {
    QList<ShortcutRow> rows;
    for (const flows::Command& command : flows::commands()) {
        if (!command.shortcutText.isEmpty())
            rows.append({command.shortcutText, command.titleKey, command.id});
    }
    return rows;
}

KeyboardDialog* showKeyboardHelp(QWidget* parent, bool tilingMode,
                                 const TilingShortcuts& shortcuts) {
    auto* dialog = new KeyboardDialog(QStringLiteral("keyboardShortcuts"), parent);
    dialog->setObjectName(QStringLiteral("keyboard-help"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);

    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style::spacingL);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(style::spacingXl);
    grid->setVerticalSpacing(style::spacingM);
    const QList<ShortcutRow> rows = applicationShortcutRows();
    for (int i = 0; i < rows.size(); ++i) {
        auto* keys = new QLabel(rows[i].shortcutText);
        // Plain text format, so that key names are never read as rich-text markup.
        keys->setTextFormat(Qt::PlainText);
        keys->setFont(Theme::uiFont(style::fontBody, QFont::Bold));
        // The title is looked up again by id and localised for the dialog's locale. If the id is
        // not found, the stored title key is shown as it stands.
        const flows::Command* command = flows::findCommand(rows[i].commandId);
        auto* description = new QLabel(command ? flows::commandTitle(*command, dialog->locale())
                                               : rows[i].descriptionText);
        description->setTextFormat(Qt::PlainText);
        // The object name is built from the title key rather than the localised text, so it is the
        // same in every language.
        description->setObjectName(QStringLiteral("shortcut-") + rows[i].descriptionText);
        grid->addWidget(keys, i, 0);
        grid->addWidget(description, i, 1);
    }
    // Only the description column stretches, so the key column is as wide as its widest entry.
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    if (tilingMode) {
        const QLocale locale = dialog->locale();
        auto* paragraph = new QLabel(setupText(
            locale,
            QStringLiteral("Ctrl + Page Up / Page Down — предыдущее и следующее окно. Сочетания "
                           "меняются в настройках. Alt + стрелки — перемещение окна."),
            QStringLiteral("Ctrl + Page Up / Page Down — попереднє та наступне вікно. Сполучення "
                           "змінюються в налаштуваннях. Alt + стрілки — переміщення вікна."),
            QStringLiteral("Ctrl + Page Up / Page Down — previous and next window. Configure "
                           "shortcuts in settings. Alt + arrows — move the window.")));
        paragraph->setObjectName(QStringLiteral("keyboard-help-tiling"));
        paragraph->setTextFormat(Qt::PlainText);
        paragraph->setWordWrap(true);
        layout->addWidget(paragraph);

        // The workspace's keys as they are bound now, the prefix key written out.
        auto* heading = ui::label(workspace::text(u"helpTitle", locale), "section");
        layout->addWidget(heading);
        auto* keysGrid = new QGridLayout;
        keysGrid->setHorizontalSpacing(style::spacingXl);
        keysGrid->setVerticalSpacing(style::spacingS);
        // The rows come from the shortcuts passed in, so the help matches the bindings currently
        // in force.
        const QList<WorkspaceHelpRow> workspaceRows = workspaceHelpRows(shortcuts, locale);
        for (int i = 0; i < workspaceRows.size(); ++i) {
            auto* keys = new QLabel(workspaceRows[i].keys);
            keys->setTextFormat(Qt::PlainText);
            keys->setFont(Theme::uiFont(style::fontBody, QFont::Bold));
            auto* description = new QLabel(workspaceRows[i].description);
            description->setTextFormat(Qt::PlainText);
            description->setWordWrap(true);
            keysGrid->addWidget(keys, i, 0);
            keysGrid->addWidget(description, i, 1);
        }
        keysGrid->setColumnStretch(1, 1);
        layout->addLayout(keysGrid);

        // Inside the windows: each pane's own keys.
        for (const QString& tool :
             {QStringLiteral("changes"), QStringLiteral("history"), QStringLiteral("graph"),
              QStringLiteral("diff"), QStringLiteral("branches"), QStringLiteral("photo")}) {
            auto* title = ui::label(workspace::toolTitle(tool, locale), "strong");
            title->setObjectName(QStringLiteral("pane-keys-") + tool);
            layout->addWidget(title);
            auto* paneGrid = new QGridLayout;
            paneGrid->setHorizontalSpacing(style::spacingXl);
            paneGrid->setVerticalSpacing(style::spacingS);
            const auto paneRows = panes::paneKeys(tool, locale);
            for (int i = 0; i < paneRows.size(); ++i) {
                auto* keys = new QLabel(paneRows[i].first);
                keys->setTextFormat(Qt::PlainText);
                keys->setFont(Theme::uiFont(style::fontBody, QFont::Bold));
                auto* description = new QLabel(paneRows[i].second);
                description->setTextFormat(Qt::PlainText);
                description->setWordWrap(true);
                paneGrid->addWidget(keys, i, 0);
                paneGrid->addWidget(description, i, 1);
            }
            paneGrid->setColumnStretch(1, 1);
            layout->addLayout(paneGrid);
        }
    }
    layout->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(body);
    // With the horizontal scroll bar off and the body resizable, the body keeps to the view's
    // width, and the wrapping labels break into lines instead of scrolling sideways.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The tiling page is larger, at 600 by 420 at least, because of its extra sections; otherwise
    // the minimum is 440 by 170.
    scroll->setMinimumSize(tilingMode ? 600 : 440, tilingMode ? 420 : 170);
    dialog->setContent(scroll);
    dialog->addCloseButton();
    dialog->open();
    return dialog;
}

} // namespace corvant
