/*
 * Lists the snapshot's changed files, stages or unstages them through the host's context, and
 * commits with a message typed in the pane. The window whose id is "changes" reads and writes the
 * application's message through context callbacks and commits with the context's commit. Any other
 * id keeps its message in its own pane memory and commits through the host's commitPane. Texts
 * come from retranslate, which runs at the end of the constructor and again on each locale change.
 * render also runs after every keystroke in the message field, so the commit button follows the
 * text.
 */
#include "tiling/workspace/panes/ChangesPane.h"

#include "tiling/workspace/PaneMemory.h"
#include "tiling/workspace/WorkspaceController.h"
#include "tiling/workspace/panes/PaneHost.h"
#include "tiling/workspace/panes/PaneTexts.h"
#include "ui/i18n/Localisation.h"
#include "ui/widgets/Ui.h"
#include "views/changes/ChangesList.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace corvant {

ChangesPane::ChangesPane(PaneHost& host, const QString& id, QWidget* parent)
    : Pane(host, id, parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* header = new QHBoxLayout;
    m_title = ui::label({}, "strong", this);
    header->addWidget(m_title, 1);
    const PaneContext& context = host.context();
    // Buttons start without text; retranslate, called at the end of the constructor, fills them
    // in.
    m_stageAll = ui::button({}, context.stageAll, true, "text");
    m_stageAll->setObjectName(QStringLiteral("stage-all-") + id);
    m_unstageAll = ui::button({}, context.unstageAll, true, "text");
    m_unstageAll->setObjectName(QStringLiteral("unstage-all-") + id);
    header->addWidget(m_stageAll);
    header->addWidget(m_unstageAll);
    layout->addLayout(header);

    m_clean = ui::label({}, "muted", this);
    m_clean->setAlignment(Qt::AlignCenter);
    m_clean->setWordWrap(true);
    layout->addWidget(m_clean);

    m_list = new ChangesList(this);
    m_list->setObjectName(QStringLiteral("changes-list-") + id);
    m_list->setFillsHeight(true);
    layout->addWidget(m_list, 1);
    host.rememberScroll(id, QStringLiteral("vertical-") + id, m_list->verticalScrollBar());

    connect(m_list, &ChangesList::toggled, this, [this](const GitChange& change, bool staged) {
        // Staging a conflicted file means resolving it first.
        if (change.conflicted() && staged) {
            m_host.selectFile(change);
            return;
        }
        if (m_host.context().toggleStage)
            m_host.context().toggleStage(change, staged);
    });
    connect(m_list, &ChangesList::opened, this,
            [this](const GitChange& change) { m_host.selectFile(change); });
    // The current row is saved in the pane memory under "current-" plus the id; render puts it
    // back when the list fills again.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    memory().scrollState.insert(QStringLiteral("current-") + m_id, current.row());
            });

    m_message = new QLineEdit(this);
    m_message->setObjectName(QStringLiteral("commit-message-") + id);
    layout->addWidget(m_message);
    // textEdited fires only on user edits, not on the setText in render, so storing the text and
    // rendering again cannot loop.
    connect(m_message, &QLineEdit::textEdited, this, [this](const QString& text) {
        setMessage(text);
        render();
    });
    m_commit = ui::button(
        {}, [this] { commitNow(); }, false, "filled");
    m_commit->setObjectName(QStringLiteral("commit-") + id);
    layout->addWidget(m_commit);

    // Ctrl+Enter commits from anywhere in the pane, ahead of the window's own shortcut (which
    // would commit the application's message from a second changes window).
    installEventFilter(this);
    // Only widgets that exist at this point get the filter.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    // A focus request names the pane whose message field should take the focus; every other pane
    // ignores it.
    connect(&host.controller(), &WorkspaceController::draftFocusRequested, this,
            [this](const QString& target) {
                if (target == m_id)
                    m_message->setFocus(Qt::ShortcutFocusReason);
            });
    retranslate();
}

bool ChangesPane::primary() const {
    return m_id == QLatin1String("changes");
}

QString ChangesPane::message() const {
    if (primary())
        return m_host.context().commitMessage ? m_host.context().commitMessage() : QString();
    return memory().commitMessage;
}

// The primary window keeps nothing in its pane memory. If the setter is unset, the text is
// dropped, and the next render puts the application's message back into the field.
void ChangesPane::setMessage(const QString& text) {
    if (!primary())
        memory().commitMessage = text;
    else if (m_host.context().setCommitMessage)
        m_host.context().setCommitMessage(text);
}

void ChangesPane::commitNow() {
    // Checking the button's state makes Ctrl+Enter obey the same conditions as a click, and a
    // message of only spaces never commits.
    if (!m_commit->isEnabled() || message().trimmed().isEmpty())
        return;
    if (primary()) {
        if (m_host.context().commit)
            m_host.context().commit();
    } else {
        m_host.commitPane(m_id);
    }
}

void ChangesPane::render() {
    const auto& snapshot = m_host.snapshot();
    const QList<GitChange> changes = snapshot ? snapshot->changes : QList<GitChange>{};
    const bool idle = !m_host.busy();
    // Taken before setChanges: the saved current row is put back only when the list was empty, so
    // a normal refresh leaves the user's selection where it is.
    const bool first = m_list->model()->rowCount() == 0;
    m_list->setChanges(changes);
    m_list->setBusy(!idle);
    if (first && !changes.isEmpty()) {
        // The saved row is clamped to the list: a saved row 7 with three changes selects row 2.
        const int row = std::clamp(memory().scrollState.value(QStringLiteral("current-") + m_id), 0,
                                   static_cast<int>(changes.size()) - 1);
        m_list->setCurrentIndex(m_list->model()->index(row, 0));
    }
    m_list->setVisible(!changes.isEmpty());
    m_clean->setVisible(changes.isEmpty());
    int staged = 0;
    int unstaged = 0;
    for (const GitChange& change : changes) {
        if (change.staged())
            ++staged;
        // A change counts as unstaged when it is not staged or when its second status character is
        // not a space. A staged change with status "MM" therefore counts toward both buttons.
        if (!change.staged() || (change.status.size() > 1 && change.status[1] != QLatin1Char(' ')))
            ++unstaged;
    }
    m_stageAll->setEnabled(idle && unstaged > 0 && m_host.context().stageAll);
    m_unstageAll->setEnabled(idle && staged > 0 && m_host.context().unstageAll);
    const QString text = message();
    // Setting the same text again would move the cursor to the end and clear the field's undo
    // history, so the field is written only when it differs.
    if (m_message->text() != text)
        m_message->setText(text);
    const bool conflicts = snapshot && snapshot->hasConflicts();
    // The primary window needs the context's commit callback and any other window its commitDraft
    // callback. The button also needs staged files, no conflicts and a non-blank message.
    const bool canRun = primary() ? static_cast<bool>(m_host.context().commit)
                                  : static_cast<bool>(m_host.context().commitDraft);
    m_commit->setEnabled(idle && canRun && staged > 0 && !conflicts && !text.trimmed().isEmpty());
}

void ChangesPane::retranslate() {
    const QLocale loc = locale();
    m_title->setText(panes::text(u"changedFiles", loc));
    m_stageAll->setText(localize(QStringLiteral("stageAll"), loc));
    m_unstageAll->setText(localize(QStringLiteral("unstageAll"), loc));
    m_clean->setText(localize(QStringLiteral("workingTreeIsClean"), loc));
    m_message->setPlaceholderText(localize(QStringLiteral("commitMessageLabel"), loc));
    m_message->setAccessibleName(panes::text(u"commitMessage", loc));
    m_list->setAccessibleName(panes::text(u"changedFiles", loc));
    m_commit->setText(localize(QStringLiteral("createCommit"), loc));
}

bool ChangesPane::eventFilter(QObject* watched, QEvent* event) {
    // ShortcutOverride is accepted as well, so Ctrl+Enter (or Meta+Enter, from either Enter key)
    // reaches the pane as a key press instead of firing a window shortcut. Only the press commits,
    // and returning true stops both events.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                commitNow();
            return true;
        }
    }
    return Pane::eventFilter(watched, event);
}

void ChangesPane::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange)
        retranslate();
    Pane::changeEvent(event);
}

} // namespace corvant
