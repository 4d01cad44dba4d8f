/*
 * Builds the page for a working-tree file's diff. fileDiffSections turns the staged and unstaged
 * texts into titled sections. The constructor gives each section a title, an optional truncation
 * note and a fit-to-height DiffTextView, all inside one scroll area. enableLineActions adds
 * per-section command buttons and a message row, and tracks the current section through focus and
 * button clicks. A caller then reads currentSection, currentLine and lineSelection to run a
 * command, and reports the outcome back through setMessage.
 */
#include "views/diff/FileDiffView.h"
#include "ui/i18n/LocalizedText.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/SectionBox.h"
#include "ui/widgets/Ui.h"
#include "views/diff/DiffLine.h"
#include "views/diff/DiffTextView.h"
#include "views/diff/PatchView.h"

#include "ui/i18n/Localisation.h"
#include "ui/theme/Icons.h"
#include "ui/widgets/Accessibility.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

namespace corvant {

// A new file has one section holding its unstaged text, with no truncation flag. Otherwise each
// text that is not only whitespace gets a section, with the staged text first.
QList<DiffSection> fileDiffSections(const GitFileDiff& diff) {
    if (diff.newFile)
        return {{QStringLiteral("newFile"), diff.unstagedText}};
    QList<DiffSection> sections;
    if (!diff.stagedText.trimmed().isEmpty())
        sections.append({QStringLiteral("alreadyStaged"), diff.stagedText, diff.stagedTruncated});
    if (!diff.unstagedText.trimmed().isEmpty())
        sections.append(
            {QStringLiteral("uncommittedChanges"), diff.unstagedText, diff.unstagedTruncated});
    return sections;
}

int changedLineCount(const QList<DiffSection>& sections) {
    int count = 0;
    for (const DiffSection& section : sections) {
        const QStringList lines = splitDiffLines(section.text);
        const std::optional<LineSelection> all =
            selectedLines(lines, 0, static_cast<int>(lines.size()) - 1);
        count += all ? all->changedLines : 0;
    }
    return count;
}

FileDiffView::FileDiffView(const GitFileDiff& diff, QWidget* parent)
    : QWidget(parent)
    , m_sections(fileDiffSections(diff)) {
    setObjectName(QStringLiteral("file-diff-view"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // With no sections, m_parts and m_views stay empty, so enableLineActions later adds only the
    // hidden message row.
    if (m_sections.isEmpty()) {
        auto* empty = new LocalizedText(QStringLiteral("noChangesFoundForThisFile"));
        empty->setObjectName(QStringLiteral("file-diff-empty"));
        empty->setAlignment(Qt::AlignCenter);
        outer->addWidget(empty, 1);
        return;
    }
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, style::spacingS, 0);
    layout->setSpacing(style::spacingL);
    for (const DiffSection& section : m_sections) {
        auto* part = new QWidget;
        part->setObjectName(QStringLiteral("file-diff-section-") + section.title);
        m_parts.append(part);
        auto* partLayout = new QVBoxLayout(part);
        partLayout->setContentsMargins(0, 0, 0, 0);
        partLayout->setSpacing(style::spacingS);
        auto* title = new LocalizedText(section.title);
        title->setFont(Theme::uiFont(style::fontBody, QFont::Bold));
        partLayout->addWidget(title);
        // Laid out whole on this thread: only as many lines as a commit's patch shows.
        const PatchLines shown = PatchLines::from(GitPatch{section.text, section.truncated});
        if (shown.truncated) {
            auto* note = new LocalizedText(QStringLiteral("patchTruncated"));
            note->setObjectName(QStringLiteral("file-diff-truncated"));
            note->setWordWrap(true);
            ui::setRole(note, "error");
            partLayout->addWidget(note);
        }
        auto* lines = new DiffTextView;
        lines->setLines(shown.lines);
        // Fitting makes each section as tall as its lines, so the single scroll area below scrolls
        // the whole page.
        lines->setFitToContents(true);
        m_views.append(lines);
        partLayout->addWidget(new SectionBox(lines));
        layout->addWidget(part);
    }
    layout->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
}

namespace {

// Button text and accessible name (the command's full title) of each line command.
struct ActionTexts {
    LineAction action;
    const char* button;
    const char* title;
    const char* objectName;
};

// localize keys for the button text and the accessible name, followed by the button's object name.
constexpr ActionTexts actionTexts[] = {
    {LineAction::Stage, "stageLines", "stageLinesCommand", "line-stage"},
    {LineAction::Unstage, "unstageLines", "unstageLinesCommand", "line-unstage"},
    {LineAction::Discard, "discardLines", "discardLinesCommand", "line-discard"},
};

} // namespace

// Only the staged section offers Unstage; every other title, newFile included, offers Stage and
// Discard.
QList<LineAction> FileDiffView::actionsOf(const QString& section) {
    if (section == u"alreadyStaged")
        return {LineAction::Unstage};
    return {LineAction::Stage, LineAction::Discard};
}

void FileDiffView::enableLineActions() {
    // Runs only once, since a later call would add a second row of buttons to each section.
    if (m_lineActions)
        return;
    m_lineActions = true;
    const QLocale here = locale();
    auto* scroll = findChild<QScrollArea*>();
    for (qsizetype i = 0; i < m_parts.size() && i < m_views.size(); ++i) {
        DiffTextView* lines = m_views.at(i);
        // The filter sees focus entering these lines and makes their section current.
        lines->installEventFilter(this);
        // The lines are as tall as their text; the page around them follows the cursor.
        if (scroll) {
            connect(lines, &QTextEdit::cursorPositionChanged, scroll, [scroll, lines] {
                const QRect caret = lines->cursorRect();
                const QPoint at = lines->viewport()->mapTo(scroll->widget(), caret.center());
                // Keeps the caret's centre in view with 24 px to the sides and the caret height
                // plus 24 px above and below.
                scroll->ensureVisible(at.x(), at.y(), 24, caret.height() + 24);
            });
        }
        auto* row = new QHBoxLayout;
        row->setSpacing(style::spacingS);
        const int section = static_cast<int>(i);
        for (LineAction action : actionsOf(m_sections.at(i).title)) {
            for (const ActionTexts& texts : actionTexts) {
                if (texts.action != action)
                    continue;
                QPushButton* button = ui::button(
                    localize(QLatin1String(texts.button), here),
                    [this, section, action] {
                        // The click sets the current section before emitting, so a caller reading
                        // lineSelection right away sees this section even if its lines never had
                        // focus.
                        m_current = section;
                        emit lineActionRequested(action);
                    },
                    true, action == LineAction::Discard ? "text" : "tonal");
                button->setObjectName(QLatin1String(texts.objectName));
                button->setAccessibleName(localize(QLatin1String(texts.title), here));
                button->setToolTip(ui::plainToolTip(button->accessibleName()));
                row->addWidget(button);
            }
        }
        row->addStretch(1);
        auto* partLayout = static_cast<QVBoxLayout*>(m_parts.at(i)->layout());
        // Index 1 puts the buttons right after the title and before the truncation note and the
        // lines.
        partLayout->insertLayout(1, row);
    }

    m_messageRow = new QWidget;
    m_messageRow->setObjectName(QStringLiteral("file-diff-message"));
    auto* messageLayout = new QHBoxLayout(m_messageRow);
    messageLayout->setContentsMargins(0, style::spacingS, 0, 0);
    m_messageIcon = new QLabel;
    m_messageIcon->setFixedSize(18, 18);
    m_messageText = ui::label(QString());
    m_messageText->setObjectName(QStringLiteral("file-diff-message-text"));
    m_messageText->setWordWrap(true);
    m_messageText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    messageLayout->addWidget(m_messageIcon, 0, Qt::AlignTop);
    messageLayout->addWidget(m_messageText, 1);
    m_messageRow->hide();
    // Added to the outer layout below the scroll area, so the message stays in view while the page
    // scrolls.
    layout()->addWidget(m_messageRow);
}

bool FileDiffView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // indexOf compares pointers only, so the cast result is never used to call into another
        // watched object.
        const qsizetype index = m_views.indexOf(static_cast<DiffTextView*>(watched));
        if (index >= 0)
            m_current = static_cast<int>(index);
    }
    return QWidget::eventFilter(watched, event);
}

QString FileDiffView::currentSection() const {
    if (m_sections.isEmpty())
        return {};
    // m_current is clamped, so any out-of-range value falls on the first or the last section.
    return m_sections.at(std::clamp(m_current, 0, static_cast<int>(m_sections.size()) - 1)).title;
}

int FileDiffView::currentLine() const {
    if (m_views.isEmpty())
        return 0;
    const DiffTextView* lines =
        m_views.at(std::clamp(m_current, 0, static_cast<int>(m_views.size()) - 1));
    return lines->textCursor().blockNumber();
}

bool FileDiffView::setCurrent(const QString& title, int line) {
    for (qsizetype i = 0; i < m_sections.size() && i < m_views.size(); ++i) {
        if (m_sections.at(i).title != title)
            continue;
        DiffTextView* lines = m_views.at(i);
        m_current = static_cast<int>(i);
        // The line is clamped into the section. A document always has at least one block, so
        // lineCount() - 1 is never negative.
        const QTextBlock block =
            lines->document()->findBlockByNumber(std::clamp(line, 0, lines->lineCount() - 1));
        QTextCursor cursor(block);
        lines->setTextCursor(cursor);
        // Focus lets the keys work at once and, through the event filter, agrees with m_current.
        lines->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}

std::optional<LineSelection> FileDiffView::lineSelection(LineAction action) const {
    if (m_views.isEmpty())
        return std::nullopt;
    const int index = std::clamp(m_current, 0, static_cast<int>(m_views.size()) - 1);
    // A command that the current section does not offer yields nothing, as does an empty view
    // list.
    if (!actionsOf(m_sections.at(index).title).contains(action))
        return std::nullopt;
    const DiffTextView* lines = m_views.at(index);
    const QTextCursor cursor = lines->textCursor();
    if (!cursor.hasSelection())
        return hunkAt(lines->lines(), cursor.blockNumber());
    const QTextDocument* document = lines->document();
    const int first = document->findBlock(cursor.selectionStart()).blockNumber();
    const QTextBlock endBlock = document->findBlock(cursor.selectionEnd());
    int last = endBlock.blockNumber();
    // A selection of whole lines ends at the start of the next one, which it does not take.
    if (last > first && endBlock.position() == cursor.selectionEnd())
        --last;
    return selectedLines(lines->lines(), first, last);
}

void FileDiffView::setMessage(const QString& text, bool error) {
    if (!m_messageRow)
        return;
    // An empty text hides the row, and message() then reads as empty.
    m_messageRow->setVisible(!text.isEmpty());
    m_messageText->setText(text);
    ui::setRole(m_messageText, error ? "error" : nullptr);
    const QColor tone = error ? Theme::colors().error : Theme::colors().primary;
    m_messageIcon->setPixmap(
        icons::icon(error ? u"error_outline" : u"check_circle", 18, tone).pixmap(18));
    // Announced after control returns to the event loop, with the label as context so nothing runs
    // if the label is gone by then.
    if (!text.isEmpty())
        QTimer::singleShot(0, m_messageText,
                           [label = m_messageText, text] { ui::announce(label, text); });
}

QString FileDiffView::message() const {
    // isVisibleTo(this) checks the row's own visibility relative to this view, so a shown message
    // reads back even while the dialog itself is hidden.
    return m_messageText && m_messageRow->isVisibleTo(this) ? m_messageText->text() : QString();
}

} // namespace corvant
