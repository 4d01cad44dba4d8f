/*
 * Builds a fixed-height scroll area with one row per change. Each row holds a stage check box and
 * a flat tool button showing the path, a status and an icon. Both controls call the given
 * callbacks with a copy of that row's change. Both are disabled while busy or when their callback
 * is empty. The height is set once, from the number of changes at construction, in the same
 * 48-pixel-per-row unit that each row uses.
 */
#include "shell/ChangesList.h"

#include "shell/Localisation.h"
#include "shell/Ui.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvant {

int ChangesList::listHeight(qsizetype rows, double textScale) {
    // Worked numbers: 3 rows at scale 1.25 give 180; 10 rows at scale 1.0 give 480, capped to 420;
    // 0 rows give 48, so an empty list still keeps one row of space.
    return std::clamp(static_cast<int>(rows * 48 * textScale), 48, 420);
}

ChangesList::ChangesList(const QList<GitChange>& changes, bool busy, Toggle toggle, Open open,
                         QWidget* parent)
    : QScrollArea(parent) {
    setObjectName(QStringLiteral("changes-list"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height follows the count passed in here and is never recomputed, so a changed list needs
    // a new widget.
    setFixedHeight(listHeight(changes.size(), ui::textScale(this)));
    auto* content = new QWidget(this);
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    const QLocale loc = locale();
    for (const GitChange& change : changes) {
        auto* row = new QWidget(content);
        // Rows use the same 48 × scale unit as listHeight, so the area fits every row exactly
        // until the 420 cap, after which the vertical scroll bar appears.
        row->setFixedHeight(static_cast<int>(48 * ui::textScale(this)));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(2, 0, 2, 0);
        auto* box = new QCheckBox(row);
        box->setChecked(change.staged());
        // An empty toggle leaves nothing to call, so the box is disabled rather than left
        // clickable with no effect.
        box->setEnabled(!busy && static_cast<bool>(toggle));
        box->setToolTip(localize(change.conflicted() ? QStringLiteral("resolveConflict")
                                                     : QStringLiteral("includeFileInCommit"),
                                 loc));
        box->setAccessibleName(localize(QStringLiteral("stageFileLabel"), loc) +
                               QStringLiteral(": ") + change.path);
        // The path in the object name makes each file's box reachable through findChild by name.
        box->setObjectName(QStringLiteral("stage:") + change.path);
        // The change is copied into the lambda, so the callback gets this row's data even after
        // the caller's list is gone. Using the box as the context drops the connection when the
        // box is deleted.
        connect(box, &QCheckBox::clicked, box, [toggle, change](bool checked) {
            if (toggle)
                toggle(change, checked);
        });
        layout->addWidget(box);

        auto* file = new QToolButton(row);
        file->setProperty("kind", QStringLiteral("row"));
        file->setObjectName(QStringLiteral("open:") + change.path);
        file->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        file->setEnabled(!busy && static_cast<bool>(open));
        file->setAccessibleName(localize(change.conflicted() ? QStringLiteral("resolveConflict")
                                                             : QStringLiteral("viewFileDiff"),
                                         loc) +
                                QStringLiteral(": ") + change.path);
        auto* fileLayout = new QHBoxLayout(file);
        fileLayout->setContentsMargins(8, 0, 8, 0);
        auto* path = ui::label(change.path, "mono");
        path->setToolTip(change.path);
        // The small minimum width lets a long path shrink inside the row instead of widening it,
        // because horizontal scrolling is off.
        path->setMinimumWidth(20);
        // The labels let mouse events through to the tool button beneath them, so a press anywhere
        // on the row's text counts as a click on the button.
        path->setAttribute(Qt::WA_TransparentForMouseEvents);
        fileLayout->addWidget(path, 1);
        auto* status = ui::label(change.conflicted() ? localize(QStringLiteral("conflict"), loc)
                                                     : change.status.trimmed(),
                                 change.conflicted() ? "error" : "muted");
        status->setAttribute(Qt::WA_TransparentForMouseEvents);
        fileLayout->addWidget(status);
        auto* icon =
            ui::label(change.conflicted() ? QStringLiteral("⑂") : QStringLiteral("👁"), "muted");
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        fileLayout->addWidget(icon);
        connect(file, &QToolButton::clicked, file, [open, change] {
            if (open)
                open(change);
        });
        layout->addWidget(file, 1);
        rows->addWidget(row);
    }
    // The trailing stretch keeps the rows packed at the top when the area is taller than its rows,
    // for example with zero changes at the 48-pixel minimum.
    rows->addStretch();
    // The content is set after it is filled. With a resizable widget, the content follows the
    // viewport's width.
    setWidget(content);
}

} // namespace corvant
