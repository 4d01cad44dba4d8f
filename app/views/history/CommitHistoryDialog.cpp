#include "views/history/CommitHistoryDialog.h"

#include "ui/async/Async.h"
#include "ui/i18n/Localisation.h"
#include "ui/i18n/LocalizedText.h"
#include "ui/theme/Icons.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/ActionMenu.h"
#include "ui/widgets/Ui.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvant {

namespace {

QFrame* divider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setObjectName(QStringLiteral("history-divider"));
    return line;
}

QProgressBar* progressBar(const QString& name) {
    auto* progress = new QProgressBar;
    progress->setObjectName(name);
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedWidth(240);
    return progress;
}

} // namespace

CommitHistoryDialog::CommitHistoryDialog(PageLoader loader, bool canRewrite,
                                         CommitAction viewChanges, CommitAction revert,
                                         CommitAction reset, QWidget* parent)
    : KeyboardDialog(QStringLiteral("commitHistory"), parent)
    , m_loader(std::move(loader))
    , m_canRewrite(canRewrite)
    , m_viewChanges(std::move(viewChanges))
    , m_revert(std::move(revert))
    , m_reset(std::move(reset)) {
    setObjectName(QStringLiteral("history-dialog"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style::spacingS);
    if (!m_canRewrite) {
        auto* note =
            new LocalizedText(QStringLiteral("commitOrDiscardYourUncommittedChangesFirst"));
        note->setObjectName(QStringLiteral("history-rewrite-note"));
        note->setWordWrap(true);
        ui::setRole(note, "error");
        layout->addWidget(note);
    }
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("history-list"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget;
    m_list = new QVBoxLayout(page);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    m_list->addStretch(1);
    m_scroll->setWidget(page);
    layout->addWidget(m_scroll, 1);
    setContent(body);
    addCloseButton();
    resize(820, 650);

    render();
    loadMore();
}

bool CommitHistoryDialog::narrow() const {
    return width() < 1000 || ui::textScale(this) > 1.5;
}

void CommitHistoryDialog::loadMore() {
    if (m_loading || !m_hasMore)
        return;
    m_loading = true;
    const qint64 offset = m_commits.size();
    render();
    m_load.run<QList<GitCommit>>([loader = m_loader, offset] { return loader(offset, pageSize); },
                                 [this](Outcome<QList<GitCommit>> page) {
                                     if (page.ok()) {
                                         m_commits += *page.value;
                                         m_hasMore = page.value->size() == pageSize;
                                         m_error.clear();
                                     } else {
                                         m_error = page.error;
                                     }
                                     m_loading = false;
                                     render();
                                     emit pageLoaded();
                                 });
}

void CommitHistoryDialog::resizeEvent(QResizeEvent* event) {
    KeyboardDialog::resizeEvent(event);
    if (narrow() != m_renderedNarrow)
        render();
}

void CommitHistoryDialog::render() {
    m_renderedNarrow = narrow();
    // Everything but the final stretch is rebuilt; the list is at most a few pages long.
    ui::clearLayout(m_list, 1);
    int at = 0;
    if (m_commits.isEmpty() && m_error.isEmpty()) {
        if (m_loading) {
            m_list->insertWidget(at++, progressBar(QStringLiteral("history-progress")), 0,
                                 Qt::AlignCenter);
        } else {
            auto* empty = new LocalizedText(QStringLiteral("thisRepositoryHasNoCommitsYet"));
            empty->setObjectName(QStringLiteral("history-empty"));
            empty->setAlignment(Qt::AlignCenter);
            m_list->insertWidget(at++, empty);
        }
        return;
    }
    for (int i = 0; i < m_commits.size(); ++i) {
        if (i > 0)
            m_list->insertWidget(at++, divider());
        m_list->insertWidget(at++, commitRow(m_commits[i]));
    }
    if (QWidget* last = footer())
        m_list->insertWidget(at++, last);
}

QWidget* CommitHistoryDialog::commitRow(const GitCommit& commit) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("history-commit"));
    row->setProperty("hash", commit.hash);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(style::spacingS, style::spacingS, style::spacingS, style::spacingS);
    layout->setSpacing(style::spacingM);

    auto* dot = new QWidget;
    dot->setFixedSize(8, 8);
    dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;")
                           .arg(Theme::css(Theme::colors().primary)));
    layout->addWidget(dot, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* subject = ui::label(commit.subject);
    subject->setObjectName(QStringLiteral("history-subject"));
    subject->setFont(Theme::uiFont(13, QFont::DemiBold));
    subject->setWordWrap(true);
    texts->addWidget(subject);
    QStringList meta{commit.hash, commit.author};
    if (commit.date)
        meta << commit.date->toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
    auto* details = ui::label(meta.join(QStringLiteral(" · ")), "muted");
    details->setObjectName(QStringLiteral("history-meta"));
    details->setFont(Theme::uiFont(10));
    details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(details);
    layout->addLayout(texts, 1);

    const QIcon viewIcon = icons::icon(u"visibility", 18, Theme::colors().primary);
    QAbstractButton* view = nullptr;
    const auto showChanges = [this, commit] {
        if (m_viewChanges)
            m_viewChanges(commit, this);
    };
    if (m_renderedNarrow) {
        auto* tool = new QToolButton;
        tool->setIcon(viewIcon);
        tool->setToolTip(localize(QStringLiteral("viewChanges"), locale()));
        tool->setAutoRaise(true);
        connect(tool, &QToolButton::clicked, this, showChanges);
        view = tool;
    } else {
        auto* button =
            ui::button(localize(QStringLiteral("viewChanges"), locale()), showChanges, true);
        button->setIcon(viewIcon);
        view = button;
    }
    view->setObjectName(QStringLiteral("history-view-changes"));
    view->setEnabled(static_cast<bool>(m_viewChanges));
    layout->addWidget(view, 0, Qt::AlignVCenter);

    auto* more = new QToolButton;
    more->setObjectName(QStringLiteral("history-actions"));
    more->setIcon(icons::icon(u"more_vert", 18, Theme::colors().onSurfaceVariant));
    more->setToolTip(localize(QStringLiteral("commitActions"), locale()));
    more->setAutoRaise(true);
    more->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new ui::ActionMenu(more);
    menu->setObjectName(QStringLiteral("history-actions-menu"));
    QAction* revert = menu->addAction(icons::icon(u"undo", 16, Theme::colors().onSurfaceVariant),
                                      localize(QStringLiteral("revertCommit"), locale()));
    revert->setObjectName(QStringLiteral("history-revert"));
    revert->setEnabled(m_canRewrite && m_revert);
    menu->addSeparator();
    QAction* reset = menu->addAction(icons::icon(u"restore", 16, Theme::colors().error),
                                     localize(QStringLiteral("resetToThisCommit"), locale()));
    reset->setObjectName(QStringLiteral("history-reset"));
    ui::ActionMenu::markDestructive(reset);
    reset->setEnabled(m_canRewrite && m_reset);
    // The dialog asks, not the row: a page arriving later rebuilds the rows, and a
    // confirmation parented to one would go with it.
    connect(revert, &QAction::triggered, this, [this, commit] {
        if (m_canRewrite && m_revert)
            m_revert(commit, this);
    });
    connect(reset, &QAction::triggered, this, [this, commit] {
        if (m_canRewrite && m_reset)
            m_reset(commit, this);
    });
    more->setMenu(menu);
    layout->addWidget(more, 0, Qt::AlignVCenter);
    return row;
}

QWidget* CommitHistoryDialog::footer() {
    if (m_loading) {
        auto* host = new QWidget;
        auto* layout = new QHBoxLayout(host);
        layout->addWidget(progressBar(QStringLiteral("history-progress")), 0, Qt::AlignCenter);
        return host;
    }
    if (!m_error.isEmpty()) {
        auto* host = new QWidget;
        host->setObjectName(QStringLiteral("history-failure"));
        auto* layout = new QHBoxLayout(host);
        layout->setContentsMargins(style::spacingS, style::spacingM, style::spacingS,
                                   style::spacingM);
        auto* text = new LocalizedText(QStringLiteral("Не удалось загрузить историю: ") + m_error);
        text->setObjectName(QStringLiteral("history-error"));
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        ui::setRole(text, "error");
        layout->addWidget(text, 1);
        auto* retry =
            ui::button(localize(QStringLiteral("retry"), locale()), [this] { loadMore(); });
        retry->setObjectName(QStringLiteral("history-retry"));
        layout->addWidget(retry, 0, Qt::AlignVCenter);
        return host;
    }
    if (m_hasMore) {
        auto* host = new QWidget;
        auto* layout = new QHBoxLayout(host);
        auto* more =
            ui::button(localize(QStringLiteral("loadMore"), locale()), [this] { loadMore(); });
        more->setObjectName(QStringLiteral("history-load-more"));
        layout->addWidget(more, 0, Qt::AlignCenter);
        return host;
    }
    return nullptr;
}

} // namespace corvant
