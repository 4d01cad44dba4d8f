#include "views/diff/FileDiffView.h"
#include "ui/i18n/LocalizedText.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/SectionBox.h"
#include "ui/widgets/Ui.h"
#include "views/diff/DiffLine.h"
#include "views/diff/DiffTextView.h"
#include "views/diff/PatchView.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace corvant {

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

FileDiffView::FileDiffView(const GitFileDiff& diff, QWidget* parent)
    : QWidget(parent)
    , m_sections(fileDiffSections(diff)) {
    setObjectName(QStringLiteral("file-diff-view"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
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

} // namespace corvant
