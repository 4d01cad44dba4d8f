/*
 * Shows the current branch's commits a page at a time in a CommitListModel viewed through a
 * CommitListView, inside a stacked body that can swap the list for a progress bar or an
 * empty-history text. loadMore drives each page. It sets m_loading, asks the PageLoader through
 * m_load for pageSize commits after those already held, then appends the result or keeps the
 * error, and calls render. render is the one place that turns m_loading, m_hasMore and m_error
 * into what is shown: the body page, the footer (progress, error with retry, or load more) and
 * whether scrolling may fetch. Row actions all go through one shared menu, whose target commit is
 * set by actionsFor.
 */
#include "views/history/CommitHistoryDialog.h"

#include "ui/async/Async.h"
#include "ui/i18n/Localisation.h"
#include "ui/i18n/LocalizedText.h"
#include "ui/theme/Icons.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/ActionMenu.h"
#include "ui/widgets/Ui.h"
#include "views/history/CommitListModel.h"
#include "views/history/CommitListView.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace corvant {

namespace {

// Builds a busy indicator: a range of 0 to 0 makes the bar run without a value, so the loader
// needs to report no progress numbers.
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
    // The dialog frees itself once closed, so callers must not keep its pointer after close.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style::spacingS);
    // Without rewrite rights, a note above the list explains why revert and reset stay disabled in
    // the menu.
    if (!m_canRewrite) {
        auto* note =
            new LocalizedText(QStringLiteral("commitOrDiscardYourUncommittedChangesFirst"));
        note->setObjectName(QStringLiteral("history-rewrite-note"));
        note->setWordWrap(true);
        ui::setRole(note, "error");
        layout->addWidget(note);
    }
    m_model = new CommitListModel(this);
    // Scrolling to the last row loads the next page, as "load more" does.
    m_model->setFetcher([this] { loadMore(); });
    m_view = new CommitListView(m_model);
    m_view->setAccessibleName(localize(QStringLiteral("commitHistory"), locale()));
    // When no viewChanges callback was given, the view button is drawn disabled and Enter does
    // nothing.
    m_view->setViewEnabled(static_cast<bool>(m_viewChanges));
    connect(m_view, &CommitListView::viewRequested, this, &CommitHistoryDialog::viewChanges);
    connect(m_view, &CommitListView::actionsRequested, this, &CommitHistoryDialog::showActions);
    // m_body starts with the list as its only page; render adds a placeholder page and switches to
    // it when there are no commits to show.
    m_body = new QStackedWidget;
    m_body->addWidget(m_view);
    layout->addWidget(m_body, 1);
    auto* footerHost = new QWidget;
    // Every render call empties this footer layout and fills it again.
    m_footer = new QVBoxLayout(footerHost);
    m_footer->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(footerHost);

    // One menu for every row; it acts on the commit it was last opened for. The dialog owns it,
    // so a confirmation it starts outlives any change of the rows.
    m_menu = new ui::ActionMenu(this);
    m_menu->setObjectName(QStringLiteral("history-actions-menu"));
    QAction* revertAction =
        m_menu->addAction(icons::icon(u"undo", 16, Theme::colors().onSurfaceVariant), QString());
    revertAction->setObjectName(QStringLiteral("history-revert"));
    m_menu->addSeparator();
    QAction* resetAction =
        m_menu->addAction(icons::icon(u"restore", 16, Theme::colors().error), QString());
    resetAction->setObjectName(QStringLiteral("history-reset"));
    ui::ActionMenu::markDestructive(resetAction);
    // The check repeats the menu's enabled rule, so a triggered action does nothing without
    // rewrite rights or a callback; it passes m_menuCommit, the copy taken by actionsFor.
    connect(revertAction, &QAction::triggered, this, [this] {
        if (m_canRewrite && m_revert)
            m_revert(m_menuCommit, this);
    });
    connect(resetAction, &QAction::triggered, this, [this] {
        if (m_canRewrite && m_reset)
            m_reset(m_menuCommit, this);
    });

    setContent(body);
    addCloseButton();
    // 820 is below narrow()'s 1000 threshold, so the list opens with compact rows until the dialog
    // is widened.
    resize(820, 650);

    // The first render builds the initial state. loadMore always starts here, because m_loading is
    // false and m_hasMore is true, and it renders again with m_loading set, so the dialog opens
    // showing the progress bar.
    render();
    loadMore();
}

const QList<GitCommit>& CommitHistoryDialog::commits() const {
    return m_model->commits();
}

bool CommitHistoryDialog::narrow() const {
    // Compact when narrower than 1000 pixels, or when text is scaled above 1.5; for example, a
    // width of 1200 at scale 2 is still compact.
    return width() < 1000 || ui::textScale(this) > 1.5;
}

void CommitHistoryDialog::loadMore() {
    // Calls come from the button, the model's fetcher and retry. None starts while a page is in
    // flight, and none after a short page. An earlier error does not block a call, which is what
    // lets retry work.
    if (m_loading || !m_hasMore)
        return;
    m_loading = true;
    // The offset is the number of commits already held: after two full pages it is 200, so the
    // loader is asked for commits 200 to 299.
    const qint64 offset = m_model->commits().size();
    render();
    // The lambda captures copies of the loader and the offset, so the work it runs reads no dialog
    // members.
    m_load.run<QList<GitCommit>>([loader = m_loader, offset] { return loader(offset, pageSize); },
                                 [this](Outcome<QList<GitCommit>> page) {
                                     if (page.ok()) {
                                         m_model->append(*page.value);
                                         // A full page of 100 means more may follow; a shorter
                                         // page, including an empty one, ends paging. A branch of
                                         // exactly 200 commits therefore needs a third, empty load
                                         // before paging stops.
                                         m_hasMore = page.value->size() == pageSize;
                                         m_error.clear();
                                     } else {
                                         // On error the commits already shown stay, and m_hasMore
                                         // is left as it was, so retry asks again at the same
                                         // offset.
                                         m_error = page.error;
                                     }
                                     m_loading = false;
                                     render();
                                     // Emitted after render, so listeners see the updated list and
                                     // footer.
                                     emit pageLoaded();
                                 });
}

void CommitHistoryDialog::resizeEvent(QResizeEvent* event) {
    KeyboardDialog::resizeEvent(event);
    // Compact rows depend on width, so they are recomputed on every resize as well as in render.
    m_view->setCompact(narrow());
}

ui::ActionMenu* CommitHistoryDialog::actionsFor(int row) {
    // A row outside the model gives null, and showActions then shows nothing.
    if (row < 0 || row >= m_model->commits().size())
        return nullptr;
    // The commit is copied now, so an action triggered later still targets it even if rows are
    // appended in the meantime.
    m_menuCommit = m_model->commits().at(row);
    const QLocale here = locale();
    // Both actions are found by object name. Their texts are set on every call so they follow the
    // dialog's current locale.
    auto* revert = m_menu->findChild<QAction*>(QStringLiteral("history-revert"));
    auto* reset = m_menu->findChild<QAction*>(QStringLiteral("history-reset"));
    revert->setText(localize(QStringLiteral("revertCommit"), here));
    revert->setEnabled(m_canRewrite && m_revert);
    reset->setText(localize(QStringLiteral("resetToThisCommit"), here));
    reset->setEnabled(m_canRewrite && m_reset);
    return m_menu;
}

void CommitHistoryDialog::showActions(int row, const QPoint& at) {
    if (QMenu* menu = actionsFor(row))
        menu->popup(at);
}

void CommitHistoryDialog::viewChanges(int row) {
    // Out-of-range rows and a missing callback are ignored.
    if (m_viewChanges && row >= 0 && row < m_model->commits().size())
        m_viewChanges(m_model->commits().at(row), this);
}

void CommitHistoryDialog::render() {
    m_view->setCompact(narrow());
    // Scrolling to the end may fetch only while more pages exist, none is loading and the last
    // load did not fail; after a failure, only the retry button loads again.
    m_model->setCanFetchMore(m_hasMore && !m_loading && m_error.isEmpty());
    ui::clearLayout(m_footer);
    // The placeholder replaces the list only when there are no commits and no error. With an error
    // and no commits, the empty list is shown with the error footer below it.
    if (m_model->commits().isEmpty() && m_error.isEmpty()) {
        // Instead of the list: a progress bar while the first page loads, else the empty text.
        QWidget* shown = nullptr;
        if (m_loading) {
            shown = new QWidget;
            auto* layout = new QVBoxLayout(shown);
            layout->addWidget(progressBar(QStringLiteral("history-progress")), 0, Qt::AlignCenter);
        } else {
            auto* empty = new LocalizedText(QStringLiteral("thisRepositoryHasNoCommitsYet"));
            empty->setObjectName(QStringLiteral("history-empty"));
            empty->setAlignment(Qt::AlignCenter);
            shown = empty;
        }
        // Each render makes a new placeholder, so the previous one is taken out of the stack and
        // deleted. The stack never holds more than one besides the list.
        if (m_placeholder) {
            m_body->removeWidget(m_placeholder);
            m_placeholder->deleteLater();
        }
        m_placeholder = shown;
        m_body->addWidget(m_placeholder);
        m_body->setCurrentWidget(m_placeholder);
        return;
    }
    m_body->setCurrentWidget(m_view);
    // footer() returns null once the last page has loaded without error, which leaves the footer
    // empty.
    if (QWidget* last = footer())
        m_footer->addWidget(last);
}

QWidget* CommitHistoryDialog::footer() {
    // The footer shows one state, checked in order: loading wins over an error, and an error wins
    // over load more.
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
