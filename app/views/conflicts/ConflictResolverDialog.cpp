/*
 * Runs the conflict resolver dialog. It wires the version panels, the result panel and the panels
 * host to a ConflictDraft that holds the resolution state. render() redraws every control from the
 * draft whenever the draft changes, the layout switches or the language changes. User actions go
 * to the draft, or to the mark-resolved callback. Saving a deletion, discarding edits and marking
 * resolved first ask for confirmation; those callbacks hold the dialog through a QPointer. busy()
 * joins the draft's work with a pending mark-resolved and disables actions meanwhile. The dialog
 * creates and disposes its own draft unless one is passed in.
 */
#include "views/conflicts/ConflictResolverDialog.h"

#include "git/ConflictFile.h"
#include "ui/i18n/Localisation.h"
#include "ui/theme/Icons.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/ConfirmFeatureAction.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/Ui.h"
#include "views/conflicts/ConflictDraft.h"
#include "views/conflicts/ConflictPanels.h"
#include "views/conflicts/ResolverTexts.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>

namespace corvant {

namespace {

// The panels stand side by side from this width on (times the text scale).
constexpr int kSideBySideWidth = 900;
// A dialog lower than this (88 % of a window 800 pixels high) uses the compact layout.
constexpr int kCompactHeight = 704;

// Button indices that takeBlock maps to ConflictDraft::Take values.
constexpr int kTakeCurrent = 0;
constexpr int kTakeIncoming = 1;
constexpr int kTakeBoth = 2;

// Kinds of conflict this dialog cannot write; the user resolves them elsewhere.
bool resolvedElsewhere(const QString& kind) {
    // Error kinds that reveal the open-externally and mark-resolved row.
    return kind == conflictKind::large || kind == conflictKind::unsafe ||
           kind == conflictKind::unsupported;
}

} // namespace

// A passed-in draft is shared and left alive; without one, the dialog builds and later disposes
// its own.
ConflictResolverDialog::ConflictResolverDialog(std::shared_ptr<const GitService> git,
                                               const QString& repository, const QString& path,
                                               QWidget* parent,
                                               std::shared_ptr<ConflictDraft> draft)
    : KeyboardDialog(QString(), parent)
    , m_draft(std::move(draft))
    , m_repository(repository)
    , m_path(path) {
    setObjectName(QStringLiteral("conflict-resolver"));
    // The dialog deletes itself on close, which is why the confirmation callbacks check a QPointer
    // before touching it.
    setAttribute(Qt::WA_DeleteOnClose);
    if (!m_draft) {
        m_draft = std::make_shared<ConflictDraft>(std::move(git), repository, path);
        m_ownsDraft = true;
    }

    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style::spacingS);

    auto* pathRow = new QHBoxLayout;
    pathRow->setSpacing(style::spacingS);
    auto* pathLabel = new ElidedLabel(path);
    pathLabel->setObjectName(QStringLiteral("conflict-path"));
    pathLabel->setFont(Theme::monoFont(style::fontSmall + 1));
    m_pathLabel = pathLabel;
    pathRow->addWidget(m_pathLabel, 1);
    m_info = new QToolButton;
    m_info->setObjectName(QStringLiteral("conflict-info"));
    m_info->setProperty("kind", QStringLiteral("icon"));
    m_info->setIcon(icons::icon(u"info", 20, Theme::colors().onSurfaceVariant));
    m_info->setCursor(Qt::PointingHandCursor);
    // Shows the tooltip right below the button on click, so the description stays reachable in the
    // compact layout, where its label is hidden.
    connect(m_info, &QToolButton::clicked, this, [this] {
        QToolTip::showText(m_info->mapToGlobal(QPoint(0, m_info->height())), m_info->toolTip(),
                           m_info);
    });
    pathRow->addWidget(m_info);
    layout->addLayout(pathRow);

    m_description = ui::label(QString(), "muted");
    m_description->setObjectName(QStringLiteral("conflict-description"));
    m_description->setWordWrap(true);
    layout->addWidget(m_description);

    m_error = ui::label(QString(), "error");
    m_error->setObjectName(QStringLiteral("conflict-error"));
    m_error->setWordWrap(true);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_error);
    m_errorActions = new QWidget;
    auto* actions = new QHBoxLayout(m_errorActions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(style::spacingS);
    m_openExternal = ui::button(QString(), [this] { openExternally(); });
    m_openExternal->setObjectName(QStringLiteral("conflict-open-external"));
    m_markButton = ui::button(
        QString(), [this] { markResolved(); }, true, "tonal");
    m_markButton->setObjectName(QStringLiteral("conflict-mark-resolved"));
    actions->addWidget(m_openExternal);
    actions->addWidget(m_markButton);
    actions->addStretch(1);
    layout->addWidget(m_errorActions);

    m_state = ui::label(QString(), "muted");
    m_state->setObjectName(QStringLiteral("conflict-state"));
    m_state->setAlignment(Qt::AlignCenter);
    // The state label takes the free space while no file is loaded and the panels are hidden.
    layout->addWidget(m_state, 1);

    m_ours = new VersionPanel(QStringLiteral("ours"));
    m_theirs = new VersionPanel(QStringLiteral("theirs"));
    m_result = new ResultPanel;
    // The side-by-side threshold grows with the text scale; a scale of 1.25 gives 1125 pixels.
    m_panels = new PanelsHost({m_ours, m_theirs, m_result},
                              static_cast<int>(kSideBySideWidth * Theme::textScale()));
    m_panels->setMinimumSize(320, 240);
    layout->addWidget(m_panels, 1);
    setContent(body);

    connect(m_ours, &VersionPanel::useRequested, this,
            [this] { m_draft->choose(ConflictDraft::Side::Current); });
    connect(m_theirs, &VersionPanel::useRequested, this,
            [this] { m_draft->choose(ConflictDraft::Side::Incoming); });
    connect(m_result->currentButton(), &QPushButton::clicked, this,
            [this] { takeBlock(kTakeCurrent); });
    connect(m_result->incomingButton(), &QPushButton::clicked, this,
            [this] { takeBlock(kTakeIncoming); });
    connect(m_result->bothButton(), &QPushButton::clicked, this, [this] { takeBlock(kTakeBoth); });
    // Typed lines go to the draft; if the draft then emits changed, render's showText finds the
    // same lines and leaves the editor alone.
    connect(m_result, &ResultPanel::typed, this,
            [this](const QStringList& lines) { m_draft->typeLines(lines); });
    // Switching between row and tabs re-renders, because panel titles show only side by side.
    connect(m_panels, &PanelsHost::layoutChanged, this, [this] { render(); });

    m_reload = addButton(
        QStringLiteral("reload"), ButtonStyle::Text, [this] { reload(); }, false,
        QStringLiteral("conflict-reload"));
    m_close = addButton(
        QStringLiteral("close"), ButtonStyle::Text, [this] { requestClose(); }, false,
        QStringLiteral("conflict-close"));
    m_save = addButton(
        QStringLiteral("save"), ButtonStyle::Filled, [this] { save(); }, false,
        QStringLiteral("conflict-save"));
    // Consulted when the dialog is asked to close; see closeAllowed.
    setCloseGuard([this] { return closeAllowed(); });

    connect(m_draft.get(), &ConflictDraft::changed, this, [this] { render(); });
    // A failed save leaves the dialog open so render can show the draft's error.
    connect(m_draft.get(), &ConflictDraft::saveFinished, this, [this](bool resolved) {
        if (resolved)
            accept();
    });

    // Without a visible owner the height is 760; otherwise it is 88 % of the owner window. An
    // 800-pixel owner gives 704, which is not compact; a 799-pixel owner gives 703, which is.
    int height = 760;
    if (const QWidget* owner = parent ? parent->window() : nullptr; owner && owner->isVisible())
        height = static_cast<int>(owner->height() * 0.88);
    resize(1180, height);
    setCompact(height < kCompactHeight);
    retranslate();

    // A shared draft that already holds a file, is loading, or is resolved is not loaded again.
    if (!m_draft->file() && !m_draft->busy() && !m_draft->resolved())
        m_draft->load();
}

ConflictResolverDialog::~ConflictResolverDialog() {
    // Only a draft this dialog created is disposed; a shared one stays with its owner.
    if (m_ownsDraft)
        m_draft->dispose();
}

void ConflictResolverDialog::setMarkResolvedAction(MarkResolvedAction action) {
    m_markResolved = std::move(action);
    render();
}

bool ConflictResolverDialog::sideBySide() const {
    return m_panels->wide();
}

bool ConflictResolverDialog::busy() const {
    return m_draft->busy() || m_marking;
}

// ---- Operations --------------------------------------------------------------------------------

void ConflictResolverDialog::reload() {
    if (busy())
        return;
    // Ignored while busy; unsaved edits are confirmed before the draft reloads.
    discardThen([this] { m_draft->load(); });
}

void ConflictResolverDialog::save() {
    // Saving also waits while a mark-resolved is running, even if the draft allows it.
    if (m_marking || !m_draft->saveEnabled())
        return;
    // Only a result that deletes the file asks first; any other result saves at once.
    if (!m_draft->deletes()) {
        m_draft->save();
        return;
    }
    const QLocale loc = locale();
    QPointer<ConflictResolverDialog> self(this);
    KeyboardDialog* question = confirmFeatureAction(
        this, resolverText(loc, ResolverText::Title),
        resolverText(loc, ResolverText::DeleteQuestion),
        resolverText(loc, ResolverText::DeleteAndStage),
        [self](bool confirmed) {
            // The dialog may have been deleted while the question was open.
            if (confirmed && self)
                self->m_draft->save();
        },
        m_path);
    question->setObjectName(QStringLiteral("conflict-delete-question"));
}

void ConflictResolverDialog::requestClose() {
    if (busy())
        return;
    discardThen([this] {
        // The draft forgets its changes before the dialog rejects.
        m_draft->forgetChanges();
        reject();
    });
}

void ConflictResolverDialog::openExternally() {
    // Opens the conflicted file in the repository with the system's default application.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir(m_repository).filePath(m_path)));
}

void ConflictResolverDialog::markResolved() {
    if (busy() || !m_markResolved)
        return;
    const QLocale loc = locale();
    QPointer<ConflictResolverDialog> self(this);
    KeyboardDialog* question = confirmFeatureAction(
        this, resolverText(loc, ResolverText::Title),
        resolverText(loc, ResolverText::MarkResolvedQuestion),
        resolverText(loc, ResolverText::MarkResolved),
        [self](bool confirmed) {
            // Busy is checked again because work may have started while the question was open.
            if (!confirmed || !self || self->busy())
                return;
            // Setting m_marking makes busy() true, so this render disables the actions until the
            // callback returns.
            self->m_marking = true;
            self->render();
            // The action returns whether it started; only a started action later calls back with
            // whether the file was staged.
            const bool started = self->m_markResolved([self](bool staged) {
                if (!self)
                    return;
                self->m_marking = false;
                if (staged) {
                    // m_markedResolved records that the dialog closed by marking rather than
                    // saving.
                    self->m_markedResolved = true;
                    self->accept();
                    return;
                }
                self->render();
            });
            // An action that did not start will never call back, so the busy state is cleared
            // here.
            if (!started) {
                self->m_marking = false;
                self->render();
            }
        },
        m_path);
    question->setObjectName(QStringLiteral("conflict-mark-question"));
}

void ConflictResolverDialog::takeBlock(int take) {
    const auto which = take == kTakeCurrent    ? ConflictDraft::Take::Current
                       : take == kTakeIncoming ? ConflictDraft::Take::Incoming
                                               : ConflictDraft::Take::Both;
    // The caret from acceptBlock is used by this render only; resetting it keeps later renders
    // from moving the cursor.
    m_pendingCaret = m_draft->acceptBlock(which);
    render();
    m_pendingCaret.reset();
    // The buttons go when the last block is taken; the keyboard stays in the result.
    QWidget* focused = QApplication::focusWidget();
    // Taking the last block hides the block row and with it the focused button, so focus moves to
    // the editor.
    if (!focused || !focused->isVisibleTo(this))
        m_result->editor()->setFocus(Qt::OtherFocusReason);
}

void ConflictResolverDialog::discardThen(std::function<void()> next) {
    // With no unsaved edits the next step runs at once, without a question.
    if (!m_draft->dirty()) {
        next();
        return;
    }
    const QLocale loc = locale();
    QPointer<ConflictResolverDialog> self(this);
    KeyboardDialog* question = confirmFeatureAction(
        this, resolverText(loc, ResolverText::Title),
        resolverText(loc, ResolverText::DiscardQuestion), resolverText(loc, ResolverText::Discard),
        [self, next = std::move(next)](bool confirmed) {
            // Busy is rechecked because a load or save may have started meanwhile.
            if (confirmed && self && !self->busy())
                next();
        });
    question->setObjectName(QStringLiteral("conflict-discard-question"));
    // The cancel button, if found, is renamed to say the user keeps editing.
    if (auto* stay = question->findChild<QPushButton*>(QStringLiteral("dialog-button-cancel")))
        stay->setText(resolverText(loc, ResolverText::KeepEditing));
}

bool ConflictResolverDialog::closeAllowed() {
    // Closing is refused while busy.
    if (busy())
        return false;
    if (!m_draft->dirty())
        return true;
    // A dirty draft routes through requestClose, which asks and then rejects on its own; the
    // current close is refused.
    requestClose();
    return false;
}

// ---- Rendering ---------------------------------------------------------------------------------

void ConflictResolverDialog::resizeEvent(QResizeEvent* event) {
    KeyboardDialog::resizeEvent(event);
    // The compact layout follows the dialog's own height.
    setCompact(event->size().height() < kCompactHeight);
}

void ConflictResolverDialog::changeEvent(QEvent* event) {
    KeyboardDialog::changeEvent(event);
    // Both locale and language changes re-apply every text.
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)
        retranslate();
}

void ConflictResolverDialog::setCompact(bool compact) {
    // m_compactApplied makes the first call apply even when the value matches the default.
    if (m_compactApplied && compact == m_compact)
        return;
    m_compact = compact;
    m_compactApplied = true;
    const QColor iconColor = Theme::colors().onSurfaceVariant;
    // Icons appear only in compact mode; retranslate then clears those buttons' text and moves it
    // into tooltips.
    m_reload->setIcon(compact ? icons::icon(u"refresh", 20, iconColor) : QIcon());
    m_close->setIcon(compact ? icons::icon(u"close", 20, iconColor) : QIcon());
    // In the compact layout the save button fills the row after the icon buttons.
    const QList<QBoxLayout*> layouts = findChildren<QBoxLayout*>();
    for (QBoxLayout* row : layouts) {
        const int at = row->indexOf(m_save);
        if (at < 0)
            continue;
        row->setStretch(0, compact ? 0 : 1);
        row->setStretch(at, compact ? 1 : 0);
    }
    retranslate();
}

void ConflictResolverDialog::retranslate() {
    const QLocale loc = locale();
    setPlainTitle(resolverText(loc, ResolverText::Title));
    const QString description = resolverText(loc, ResolverText::Description);
    m_description->setText(description);
    m_info->setToolTip(ui::plainToolTip(description));
    const QString reload = resolverText(loc, ResolverText::Reload);
    const QString close = resolverText(loc, ResolverText::Close);
    // Compact buttons show only their icon, so the label becomes a tooltip; normal buttons show
    // text and no tooltip.
    m_reload->setText(m_compact ? QString() : reload);
    m_reload->setToolTip(m_compact ? ui::plainToolTip(reload) : QString());
    m_close->setText(m_compact ? QString() : close);
    m_close->setToolTip(m_compact ? ui::plainToolTip(close) : QString());
    m_save->setText(resolverText(loc, ResolverText::Save));
    m_openExternal->setText(resolverText(loc, ResolverText::OpenExternal));
    m_markButton->setText(resolverText(loc, ResolverText::MarkResolved));

    m_ours->setTitle(resolverText(loc, ResolverText::CurrentPanel));
    m_theirs->setTitle(resolverText(loc, ResolverText::IncomingPanel));
    m_result->setTitle(resolverText(loc, ResolverText::ResultPanel));
    m_panels->setTabTitles({resolverText(loc, ResolverText::CurrentTab),
                            resolverText(loc, ResolverText::IncomingTab),
                            resolverText(loc, ResolverText::ResultTab)});
    const QString tabsName = resolverText(loc, ResolverText::TabsName);
    m_panels->tabs()->setAccessibleName(tabsName);
    m_panels->tabs()->tabBar()->setAccessibleName(tabsName);
    const QString use = resolverText(loc, ResolverText::UseVersion);
    const QString shortened = resolverText(loc, ResolverText::Shortened);
    m_ours->setUseText(use, shortened);
    m_theirs->setUseText(use, shortened);
    m_result->blockLabel()->setText(resolverText(loc, ResolverText::BlockLabel));
    m_result->currentButton()->setText(resolverText(loc, ResolverText::BlockCurrent));
    m_result->incomingButton()->setText(resolverText(loc, ResolverText::BlockIncoming));
    m_result->bothButton()->setText(resolverText(loc, ResolverText::BlockBoth));
    m_result->editor()->setAccessibleDescription(resolverText(loc, ResolverText::EditorKeys));
    m_shownError.clear(); // the error is announced again in the new language
    render();
}

void ConflictResolverDialog::render() {
    const ConflictDraft& draft = *m_draft;
    const QLocale loc = locale();
    const bool working = busy();

    // In compact mode the info button stands in for the description.
    m_description->setVisible(!m_compact);
    m_info->setVisible(m_compact);

    const QString& kind = draft.error();
    m_error->setVisible(!kind.isEmpty());
    if (!kind.isEmpty()) {
        const QString text = conflictError(loc, kind);
        m_error->setText(text);
        // The error is announced only when its text changes, so repeated renders stay quiet.
        if (text != m_shownError)
            ui::announce(m_error, text);
        m_shownError = text;
    } else {
        m_shownError.clear();
    }
    // An empty kind hides the row, as do kinds this dialog can write.
    m_errorActions->setVisible(resolvedElsewhere(kind));
    m_openExternal->setEnabled(!working);
    // The mark-resolved button exists only when an action was set.
    m_markButton->setVisible(static_cast<bool>(m_markResolved));
    m_markButton->setEnabled(!working);

    const std::optional<ConflictFile>& file = draft.file();
    m_state->setVisible(!file);
    // While no file is present, the state label says the draft is loading if it is busy, otherwise
    // that the file is unavailable.
    m_state->setText(
        resolverText(loc, draft.busy() ? ResolverText::Loading : ResolverText::Unavailable));
    m_panels->setVisible(file.has_value());
    if (file) {
        const bool sideBySide = m_panels->wide();
        // Titles show only side by side; in tabs, the tab labels name the panels.
        m_ours->setTitleShown(sideBySide);
        m_theirs->setTitleShown(sideBySide);
        m_result->setTitleShown(sideBySide);
        const QString absent = resolverText(loc, ResolverText::AbsentSide);
        const QString binary = resolverText(loc, ResolverText::BinarySide);
        for (auto [panel, version] : {std::pair{m_ours, &file->ours}, {m_theirs, &file->theirs}}) {
            // setVersion comes first because setMessages reads the bytes it stores.
            panel->setVersion(*version);
            panel->setMessages(absent, binary);
            panel->setBusy(working);
        }

        const bool editable = draft.textEditable();
        // The block row appears only for an editable text that still has a block.
        const bool block = editable && draft.firstBlock().has_value();
        m_result->blockRow()->setVisible(block);
        m_result->blockLabel()->setVisible(!m_compact);
        for (QPushButton* button :
             {m_result->currentButton(), m_result->incomingButton(), m_result->bothButton()})
            button->setEnabled(!working);
        m_result->editor()->setVisible(editable);
        // While busy, the editor stays visible but read-only.
        m_result->editor()->setReadOnly(working);
        if (editable)
            m_result->showText(draft.text(), m_pendingCaret);
        m_result->message()->setVisible(!editable);
        // The message explains a deletion, a chosen side, or how to choose one.
        m_result->message()->setText(resolverText(loc, draft.deletes() ? ResolverText::DeleteResult
                                                       : draft.chosenBytes()
                                                           ? ResolverText::Chosen
                                                           : ResolverText::ChooseHint));
    }

    m_reload->setEnabled(!working);
    m_close->setEnabled(!working);
    // Save also stays disabled while a mark-resolved is pending.
    m_save->setEnabled(!m_marking && draft.saveEnabled());
}

} // namespace corvant
