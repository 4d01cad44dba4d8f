/*
 * Builds the widgets of the conflict resolver: two read-only version panels, an editable result
 * panel, and a host that lays them out. The panels only display what the caller passes in.
 * VersionPanel redraws only when the version's bytes differ from what it last showed. ResultPanel
 * reports user edits through its typed signal and uses m_syncing to keep its own text updates from
 * echoing back. PanelsHost moves the same panel widgets between a horizontal row and a tab widget
 * when a resize crosses the wide threshold, and restores keyboard focus afterwards.
 */
#include "views/conflicts/ConflictPanels.h"

#include "git/ConflictText.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Ui.h"
#include "views/conflicts/ResultLines.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>

namespace corvant {

namespace {

// Marks the frame as a "card" for styling and installs its vertical layout, which the panel then
// owns, so each panel calls this once on itself.
QVBoxLayout* panelLayout(QFrame* panel) {
    panel->setProperty("card", true);
    panel->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(style::spacingM, style::spacingM, style::spacingM, style::spacingM);
    layout->setSpacing(style::spacingS);
    return layout;
}

QLabel* panelTitle() {
    QLabel* title = ui::label(QString(), "strong");
    title->setWordWrap(true);
    return title;
}

// Message labels are selectable and top-aligned, so a long sentence reads from the top of the
// stretched space it is given.
QLabel* sentence(const QString& objectName, const char* role) {
    QLabel* label = ui::label(QString(), role);
    label->setObjectName(objectName);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// Wrapping is off so long lines keep their columns; the minimum size keeps the view usable when
// squeezed into a narrow tab.
void setUpTextView(QPlainTextEdit* view) {
    view->setFont(Theme::monoFont(style::fontSmall + 1));
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setMinimumSize(60, 80);
}

// Auto-default is off so pressing Enter in an editor inside the dialog does not click this button;
// "kind" and "buttonStyle" carry the same value for styling.
QPushButton* plainButton(const QString& objectName, const char* kind) {
    auto* button = new QPushButton;
    button->setObjectName(objectName);
    button->setProperty("kind", QString::fromLatin1(kind));
    button->setProperty("buttonStyle", QString::fromLatin1(kind));
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// Text up to kConflictPreviewLength characters comes back unchanged; longer text is cut and marked
// with a trailing ellipsis line.
QString conflictPreview(const QString& text) {
    if (text.size() <= kConflictPreviewLength)
        return text;
    qsizetype cut = kConflictPreviewLength;
    // Cutting right after a high surrogate would split a surrogate pair. If the pair sits at
    // indices 23999 and 24000, the cut moves to 23999 and the whole pair is dropped.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QStringLiteral("\n…");
}

// ---- ResultEditor ------------------------------------------------------------------------------

ResultEditor::ResultEditor(QWidget* parent)
    : QPlainTextEdit(parent) {
    setUpTextView(this);
}

// One entry per text block, without line endings. A document always has at least one block, so an
// empty editor gives one empty entry, and a trailing newline gives a final empty entry.
QStringList ResultEditor::lines() const {
    QStringList result;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        result << block.text();
    return result;
}

// Only Ctrl+Tab and Ctrl+Shift+Tab move the focus; plain Tab goes to QPlainTextEdit and is typed.
// Shift+Tab arrives as Key_Backtab, so either that key or a held Shift means backwards.
void ResultEditor::keyPressEvent(QKeyEvent* event) {
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && (event->modifiers() & Qt::ControlModifier)) {
        const bool back =
            event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        // Calls the QWidget version directly, so the text edit's own focus-chain handling, which
        // keeps Tab inside an editable view, does not stop the move.
        QWidget::focusNextPrevChild(!back);
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// ---- VersionPanel ------------------------------------------------------------------------------

VersionPanel::VersionPanel(const QString& side, QWidget* parent)
    : QFrame(parent) {
    // Object names derive from `side`: "ours" gives "conflict-panel-ours", "conflict-ours-text",
    // "conflict-use-ours" and so on.
    setObjectName(QStringLiteral("conflict-panel-") + side);
    QVBoxLayout* layout = panelLayout(this);
    m_title = panelTitle();
    layout->addWidget(m_title);
    m_text = new QPlainTextEdit;
    m_text->setObjectName(QStringLiteral("conflict-") + side + QStringLiteral("-text"));
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The view is read-only, so Tab leaves it instead of being typed.
    m_text->setTabChangesFocus(true);
    setUpTextView(m_text);
    layout->addWidget(m_text, 1);
    // Message and text share the stretch; setVersion shows exactly one of them.
    m_message = sentence(QStringLiteral("conflict-") + side + QStringLiteral("-message"), "muted");
    m_message->hide();
    layout->addWidget(m_message, 1);
    m_use = plainButton(QStringLiteral("conflict-use-") + side, "outlined");
    connect(m_use, &QPushButton::clicked, this, &VersionPanel::useRequested);
    layout->addWidget(m_use, 0, Qt::AlignLeft);
    // The shortened note stays hidden until setVersion finds text longer than the preview length.
    m_note = sentence(QStringLiteral("conflict-") + side + QStringLiteral("-shortened"), "muted");
    m_note->hide();
    layout->addWidget(m_note);
}

// The title also becomes the accessible name of the view and the description of the button, so
// they stay identified when the title label is hidden.
void VersionPanel::setTitle(const QString& title) {
    m_title->setText(title);
    m_text->setAccessibleName(title);
    m_use->setAccessibleDescription(title);
}

void VersionPanel::setTitleShown(bool shown) {
    m_title->setVisible(shown);
}

// Compares raw bytes, with nullopt standing for an absent version.
void VersionPanel::setVersion(const std::optional<ConflictVersion>& version) {
    const std::optional<QByteArray> bytes =
        version ? std::optional<QByteArray>(version->bytes) : std::nullopt;
    // m_shownOnce lets the first call with an absent version still render; otherwise nullopt would
    // match the initial empty m_shownBytes and nothing would be set up.
    if (m_shownOnce && sameConflictBytes(bytes, m_shownBytes))
        return;
    m_shownOnce = true;
    m_shownBytes = bytes;
    // A version with bytes but no text, or no version at all, hides the view and shows the message
    // instead.
    const bool text = version && version->text();
    // A 30000-character text is marked as shortened: the view gets its first 24000 characters, and
    // the note appears.
    m_shortened = text && version->text()->size() > kConflictPreviewLength;
    m_text->setPlainText(text ? conflictPreview(*version->text()) : QString());
    m_text->setVisible(text);
    m_message->setVisible(!text);
    m_note->setVisible(m_shortened);
}

void VersionPanel::setUseText(const QString& text, const QString& shortenedNote) {
    m_use->setText(text);
    m_note->setText(shortenedNote);
}

// Reads the bytes stored by setVersion, so it must follow it: bytes present means the version is
// binary, no bytes means it is absent.
void VersionPanel::setMessages(const QString& absent, const QString& binary) {
    m_message->setText(m_shownBytes ? binary : absent);
}

void VersionPanel::setBusy(bool busy) {
    m_use->setEnabled(!busy);
}

// ---- ResultPanel -------------------------------------------------------------------------------

ResultPanel::ResultPanel(QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("conflict-panel-result"));
    QVBoxLayout* layout = panelLayout(this);
    m_title = panelTitle();
    layout->addWidget(m_title);

    // The block row holds the label and the three take buttons; the dialog hides the whole row
    // when no block remains.
    m_blockRow = new QWidget;
    m_blockRow->setObjectName(QStringLiteral("conflict-blocks"));
    auto* row = new QHBoxLayout(m_blockRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(style::spacingS);
    m_blockLabel = ui::label(QString(), "muted");
    row->addWidget(m_blockLabel);
    m_current = plainButton(QStringLiteral("conflict-block-current"), "tonal");
    m_incoming = plainButton(QStringLiteral("conflict-block-incoming"), "tonal");
    m_both = plainButton(QStringLiteral("conflict-block-both"), "tonal");
    for (QPushButton* button : {m_current, m_incoming, m_both})
        row->addWidget(button);
    row->addStretch(1);
    layout->addWidget(m_blockRow);

    m_editor = new ResultEditor;
    m_editor->setObjectName(QStringLiteral("conflict-result"));
    layout->addWidget(m_editor, 1);
    // contentsChanged also fires for setPlainText; while m_syncing is set, programmatic updates
    // are not reported as typing.
    connect(m_editor->document(), &QTextDocument::contentsChanged, this, [this] {
        if (!m_syncing)
            emit typed(m_editor->lines());
    });
    m_message = sentence(QStringLiteral("conflict-result-message"), "muted");
    layout->addWidget(m_message, 1);
}

void ResultPanel::setTitle(const QString& title) {
    m_title->setText(title);
    m_editor->setAccessibleName(title);
}

void ResultPanel::setTitleShown(bool shown) {
    m_title->setVisible(shown);
}

void ResultPanel::showText(const QString& exact, std::optional<qsizetype> caret) {
    // The editor is replaced only when its lines differ, so echoes of the user's own typing keep
    // the cursor and the undo history that setPlainText would clear.
    const QStringList wanted = splitLines(exact).lines;
    if (m_editor->lines() != wanted) {
        m_syncing = true;
        // Lines are joined with '\n', so the editor never holds the exact text's line endings.
        m_editor->setPlainText(wanted.join(u'\n'));
        m_syncing = false;
    }
    if (caret) {
        QTextCursor cursor = m_editor->textCursor();
        // The position in the exact text is mapped by editorPosition and clamped to
        // characterCount() - 1, the last valid cursor position, because the count includes the
        // final paragraph separator.
        cursor.setPosition(
            std::min(editorPosition(exact, *caret), m_editor->document()->characterCount() - 1));
        m_editor->setTextCursor(cursor);
        m_editor->ensureCursorVisible();
    }
}

// ---- PanelsHost --------------------------------------------------------------------------------

PanelsHost::PanelsHost(const QList<QWidget*>& panels, int wideWidth, QWidget* parent)
    : QWidget(parent)
    , m_panels(panels)
    , m_wideWidth(wideWidth) {
    setObjectName(QStringLiteral("conflict-panels"));
    // The stack holds the row and the tabs; only one of them is current.
    m_stack = new QStackedLayout(this);
    m_row = new QWidget;
    auto* row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(style::spacingM);
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("conflict-tabs"));
    m_stack->addWidget(m_row);
    m_stack->addWidget(m_tabs);
    // Panels start in the row; arrange moves them on the first resize.
    for (QWidget* panel : m_panels)
        row->addWidget(panel, 1);
}

// Titles are kept for later tab creation, and applied to existing tabs up to the shorter of the
// two counts.
void PanelsHost::setTabTitles(const QStringList& titles) {
    m_titles = titles;
    for (int i = 0; i < m_tabs->count() && i < titles.size(); ++i)
        m_tabs->setTabText(i, titles.at(i));
}

void PanelsHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool wide = event->size().width() >= m_wideWidth;
    // The first resize always arranges, even though m_wide starts true; after that, only crossing
    // the threshold does. With a threshold of 900, going from 1000 to 950 keeps the row, and 880
    // switches to tabs.
    if (!m_arranged || wide != m_wide)
        arrange(wide);
}

void PanelsHost::arrange(bool wide) {
    // Focus is remembered only if it lies inside this host, so a focus elsewhere is never pulled
    // back.
    QWidget* focused = QApplication::focusWidget();
    if (focused && !isAncestorOf(focused))
        focused = nullptr;
    qsizetype focusedPanel = -1;
    for (qsizetype i = 0; focused && i < m_panels.size(); ++i) {
        if (m_panels.at(i)->isAncestorOf(focused))
            focusedPanel = i;
    }

    m_arranged = true;
    m_wide = wide;
    if (wide) {
        // clear() removes the pages without deleting them; addWidget then reparents each panel
        // back into the row.
        m_tabs->clear();
        auto* row = static_cast<QHBoxLayout*>(m_row->layout());
        for (QWidget* panel : m_panels) {
            row->addWidget(panel, 1);
            // The tab widget leaves non-current pages hidden, so each panel is shown again
            // explicitly.
            panel->show();
        }
        m_stack->setCurrentWidget(m_row);
    } else {
        // addTab reparents the panels into the tabs; m_titles.value gives an empty title when no
        // titles are set yet.
        for (qsizetype i = 0; i < m_panels.size(); ++i)
            m_tabs->addTab(m_panels.at(i), m_titles.value(i));
        // The tabs open on the panel that had focus, else on the last panel.
        m_tabs->setCurrentIndex(
            static_cast<int>(focusedPanel >= 0 ? focusedPanel : m_panels.size() - 1));
        m_stack->setCurrentWidget(m_tabs);
    }
    emit layoutChanged(wide);
    // Reparenting can drop the focus, so the remembered widget gets it back if it is still
    // visible.
    if (focused && focused->isVisibleTo(this))
        focused->setFocus(Qt::OtherFocusReason);
}

} // namespace corvant
