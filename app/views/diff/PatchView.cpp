/*
 * Works out which lines of a patch are shown and builds the widget that displays them: an optional
 * red truncation note, a copy button and a diff text view. The widget takes all of its lines and
 * the note flag from PatchLines::from.
 */
#include "views/diff/PatchView.h"
#include "ui/i18n/Localisation.h"
#include "ui/i18n/LocalizedText.h"
#include "ui/theme/Icons.h"
#include "ui/theme/Theme.h"
#include "views/diff/DiffLine.h"
#include "views/diff/DiffTextView.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvant {

PatchLines PatchLines::from(const GitPatch& patch) {
    PatchLines result;
    result.lines = splitDiffLines(patch.text);
    // For example, a 4500-line patch is cut to 4000 lines and marked truncated. A patch of exactly
    // 4000 lines stays whole unless the patch itself arrived cut.
    const bool longer = result.lines.size() > limit;
    if (longer)
        result.lines.resize(limit);
    result.truncated = patch.truncated || longer;
    return result;
}

PatchView::PatchView(const GitPatch& patch, QWidget* parent)
    : QWidget(parent)
    , m_shown(PatchLines::from(patch)) {
    setObjectName(QStringLiteral("patch-view"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style::spacingS);

    auto* top = new QHBoxLayout;
    top->setSpacing(style::spacingM);
    if (m_shown.truncated) {
        auto* note = new LocalizedText(QStringLiteral("patchTruncated"));
        note->setObjectName(QStringLiteral("patch-truncated"));
        note->setWordWrap(true);
        top->addWidget(note, 1);
        // The error colour is set through the palette and set again on each theme change. The note
        // is the connection's context, so the connection ends when the note is destroyed.
        auto recolour = [note] {
            QPalette palette = note->palette();
            palette.setColor(QPalette::WindowText, Theme::colors().error);
            note->setPalette(palette);
        };
        recolour();
        connect(Theme::instance(), &Theme::changed, note, recolour);
    } else {
        top->addStretch(1);
    }
    auto* copy = new QPushButton(this);
    copy->setObjectName(QStringLiteral("patch-copy"));
    copy->setCursor(Qt::PointingHandCursor);
    copy->setText(localize(QStringLiteral("copyPreview"), locale()));
    // The icon is tinted with a theme colour, so it is rebuilt on each theme change.
    auto reicon = [copy] {
        copy->setIcon(icons::icon(u"content_copy", 18, Theme::colors().primary));
    };
    reicon();
    connect(Theme::instance(), &Theme::changed, copy, reicon);
    connect(copy, &QPushButton::clicked, this, &PatchView::copyToClipboard);
    top->addWidget(copy, 0, Qt::AlignRight | Qt::AlignTop);
    layout->addLayout(top);

    m_view = new DiffTextView(this);
    m_view->setLines(m_shown.lines);
    layout->addWidget(m_view, 1);
}

void PatchView::copyToClipboard() const {
    // Only the shown lines are copied, so a cut patch copies just its first 4000 lines.
    QApplication::clipboard()->setText(m_shown.lines.join(u'\n'));
}

} // namespace corvant
