/*
 * Lets the user search public projects across the hosting providers chosen with toggle chips, and
 * pick one to clone. The constructor builds the query row, the chips, the status lines and a stack
 * that switches between a prompt text and the result list. Each state change updates a few fields
 * (m_selected, m_searching, m_searched, m_errors, m_cached) and then calls render(), which sets
 * every widget's state from them. search() asks HostingSearchService asynchronously, stores the
 * reply in the model and those fields, re-renders and announces what changed. A pick by double
 * click, Enter or a card's clone button ends in choose(), which records the clone address and
 * accepts the dialog.
 */
#include "setup/clone/ProjectSearchDialog.h"

#include "setup/clone/ProjectResults.h"
#include "setup/hosting/HostingSearchService.h"
#include "ui/async/Async.h"
#include "ui/i18n/Localisation.h"
#include "ui/i18n/LocalizedText.h"
#include "ui/theme/Icons.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/Ui.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace corvant {

namespace {

// One frame of the small progress ring shown in place of the search icon.
QIcon ringIcon(int angle, const QColor& color) {
    // The pixmap is 36 device pixels at ratio 2, so 18 logical pixels, the size of the search icon
    // it replaces; the arc's 12-pixel circle sits 3 pixels in from each edge.
    QPixmap pixmap(36, 36);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree. The arc spans 270 degrees, leaving a 90-degree gap,
    // and starts at minus `angle`, so the gap turns clockwise as the timer raises the angle by 30;
    // 12 frames make one turn.
    painter.drawArc(QRectF(3, 3, 12, 12), -angle * 16, 270 * 16);
    return QIcon(pixmap);
}

// Unpolishing and polishing again makes the style re-read dynamic properties such as buttonStyle,
// which a property change alone does not re-apply to a style sheet.
void restyle(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

// m_selected starts as every provider, so the first render() shows all chips checked and the
// search button enabled.
ProjectSearchDialog::ProjectSearchDialog(HostingSearchService& service, QWidget* parent)
    : KeyboardDialog(QStringLiteral("searchPublicProjects"), parent)
    , m_service(service)
    , m_selected(allHostingProviders()) {
    setObjectName(QStringLiteral("project-search-dialog"));
    const QLocale loc = locale();
    const ThemeColors& colors = Theme::colors();

    auto* body = new QWidget;
    body->setMinimumSize(720, 470);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style::spacingS);

    auto* queryRow = new QHBoxLayout;
    queryRow->setSpacing(style::spacingS);
    m_query = new QLineEdit;
    m_query->setObjectName(QStringLiteral("project-search-query"));
    m_query->setPlaceholderText(localize(QStringLiteral("forExampleQuasarGameEngineCli"), loc));
    m_query->setAccessibleName(localize(QStringLiteral("searchPublicProjects"), loc));
    m_query->setAccessibleDescription(m_query->placeholderText());
    // The search icon in front is a picture only: neither a button nor a stop for Tab.
    auto* icon = new QLabel(m_query);
    icon->setPixmap(icons::pixmap(u"search", 18, colors.onSurfaceVariant, devicePixelRatioF()));
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A layout set on the line edit itself holds the icon at its left edge; the stretch keeps the
    // icon at its own size, and the text margin below keeps typed text clear of it.
    auto* inside = new QHBoxLayout(m_query);
    inside->setContentsMargins(10, 0, 0, 0);
    inside->addWidget(icon);
    inside->addStretch();
    m_query->setTextMargins(22, 0, 0, 0);
    m_query->setMaxLength(256);
    connect(m_query, &QLineEdit::returnPressed, this, [this] { search(); });
    queryRow->addWidget(m_query, 1);
    m_searchButton = new QPushButton(localize(QStringLiteral("search"), loc));
    m_searchButton->setObjectName(QStringLiteral("project-search-button"));
    m_searchButton->setProperty("buttonStyle", QStringLiteral("filled"));
    // Auto-default is off, so the dialog does not treat this button as its default; Enter in the
    // field searches through returnPressed instead.
    m_searchButton->setAutoDefault(false);
    m_searchButton->setCursor(Qt::PointingHandCursor);
    connect(m_searchButton, &QPushButton::clicked, this, [this] { search(); });
    queryRow->addWidget(m_searchButton);
    layout->addLayout(queryRow);
    // While a search runs, the timer redraws the ring every 60 ms, 30 degrees further each tick,
    // so one turn takes 720 ms; renderSearchButton() starts and stops it.
    m_spin = new QTimer(this);
    m_spin->setInterval(60);
    connect(m_spin, &QTimer::timeout, this, [this] {
        m_spinAngle = (m_spinAngle + 30) % 360;
        renderSearchButton();
    });

    auto* chips = new QHBoxLayout;
    chips->setSpacing(style::spacingS);
    // The chips are created in allHostingProviders() order, and render() relies on that: chip i
    // belongs to provider i.
    for (HostingProvider provider : allHostingProviders()) {
        auto* chip = new QPushButton(providerName(provider));
        chip->setObjectName(QStringLiteral("project-search-") + providerKey(provider));
        chip->setCheckable(true);
        chip->setAutoDefault(false);
        chip->setCursor(Qt::PointingHandCursor);
        // A click toggles the chip at once; setProviderSelected() then updates m_selected, and
        // render() sets the checked state back from it, so the chip always matches m_selected.
        connect(chip, &QPushButton::toggled, this,
                [this, provider](bool on) { setProviderSelected(provider, on); });
        chips->addWidget(chip);
        m_chips << chip;
    }
    chips->addStretch();
    layout->addLayout(chips);

    auto* hint = new LocalizedText(QStringLiteral("searchMatchesInProjectNamesAndTopicsResults"));
    ui::setRole(hint, "muted");
    hint->setWordWrap(true);
    layout->addWidget(hint);
    // render() shows this only while no provider is selected, the case in which search() does
    // nothing.
    m_noProvider = new LocalizedText(QStringLiteral("chooseGitHubAndOrGitLabToSearch"));
    m_noProvider->setObjectName(QStringLiteral("project-search-no-provider"));
    ui::setRole(m_noProvider, "error");
    layout->addWidget(m_noProvider);

    // Shown only when every selected provider answered from cache and there are no error lines.
    m_cachedLine = new QWidget;
    m_cachedLine->setObjectName(QStringLiteral("project-search-cached"));
    auto* cachedRow = new QHBoxLayout(m_cachedLine);
    cachedRow->setContentsMargins(0, 0, 0, 0);
    cachedRow->setSpacing(style::spacingXs);
    auto* cachedIcon = new QLabel;
    cachedIcon->setPixmap(
        icons::pixmap(u"history", 16, colors.onSurfaceVariant, devicePixelRatioF()));
    cachedRow->addWidget(cachedIcon);
    auto* cachedText = new LocalizedText(QStringLiteral("showingCachedResults"));
    ui::setRole(cachedText, "muted");
    cachedRow->addWidget(cachedText, 1);
    layout->addWidget(m_cachedLine);

    m_errorLines = new QVBoxLayout;
    m_errorLines->setSpacing(2);
    layout->addLayout(m_errorLines);

    m_area = new QStackedWidget;
    m_emptyText = new LocalizedText(QStringLiteral("enterAKeywordAndSelectSearch"));
    m_emptyText->setObjectName(QStringLiteral("project-search-empty"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    ui::setRole(m_emptyText, "muted");
    m_area->addWidget(m_emptyText);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("project-search-results"));
    m_list->setAccessibleName(localize(QStringLiteral("projectSearch"), loc));
    m_list->setAccessibleDescription(
        localize(QStringLiteral("enterClonesTheSelectedProject"), loc));
    m_model = new ProjectResultsModel(this);
    // The delegate is parented to the list and reports clone button presses through onClone, which
    // picks that row the same way a double click does.
    m_delegate = new ProjectCardDelegate(m_list);
    m_delegate->onClone = [this](int row) { choose(row); };
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setSpacing(4); // 8 between cards
    m_list->setUniformItemSizes(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Adjust lays the items out again on every resize; because item sizes are not uniform, each
    // card's own size hint is used.
    m_list->setResizeMode(QListView::Adjust);
    m_list->setWordWrap(true);
    connect(m_list, &QListView::doubleClicked, this,
            [this](const QModelIndex& index) { choose(index.row()); });
    m_area->addWidget(m_list);
    layout->addWidget(m_area, 1);
    setContent(body);

    addButton(QStringLiteral("close"), ButtonStyle::Text, [this] { reject(); });
    resize(900, 700);
    render();
}

ProjectSearchDialog::~ProjectSearchDialog() = default;

void ProjectSearchDialog::showEvent(QShowEvent* event) {
    KeyboardDialog::showEvent(event);
    m_query->setFocus(Qt::OtherFocusReason);
}

void ProjectSearchDialog::setProviderSelected(HostingProvider provider, bool selected) {
    // Changes are ignored during a search, and a call that would not change the selection returns
    // without re-rendering. render() sets the chips under a signal blocker, so it does not loop
    // back here.
    if (m_searching || m_selected.contains(provider) == selected)
        return;
    // The list is rebuilt in allHostingProviders() order instead of being appended to, so the
    // selection keeps a fixed order. For example, deselecting and then reselecting the first
    // provider puts it first again.
    QList<HostingProvider> now;
    for (HostingProvider each : allHostingProviders()) {
        if (each == provider ? selected : m_selected.contains(each))
            now << each;
    }
    m_selected = now;
    render();
}

void ProjectSearchDialog::search() {
    const QString query = m_query->text().trimmed();
    if (query.isEmpty() || m_selected.isEmpty() || m_searching)
        return;
    m_searching = true;
    // m_searched stays true for the rest of the dialog's life, so from now on an empty list shows
    // a no-results text instead of the prompt.
    m_searched = true;
    m_errors.clear();
    // This render disables the chips and the button, starts the ring and keeps the list page
    // showing the previous cards.
    render();
    // The asked providers are copied, so the reply is judged against this request.
    const QList<HostingProvider> asked = m_selected;
    whenReady<HostedSearchResult>(
        this, m_service.search(query, asked), [this, asked](Outcome<HostedSearchResult> answer) {
            if (answer.ok()) {
                // When every service failed, the cards found before stay beside the errors.
                if (answer.value->errors.size() < asked.size())
                    m_model->setProjects(answer.value->projects);
                // m_cached and m_errors always take the reply's values, even when the earlier
                // cards were kept.
                m_cached = answer.value->cachedProviders;
                m_errors = answer.value->errors;
            } else {
                // When the request itself failed, each asked provider gets the same connection
                // error and the model is left untouched, so earlier cards remain.
                m_errors.clear();
                for (HostingProvider provider : asked)
                    m_errors << HostedSearchResult::ProviderError{
                        provider, QStringLiteral("searchFailedCheckYourInternetConnection")};
            }
            m_searching = false;
            render();
            // What a sighted user sees change is read out too: the errors, or an empty list.
            QStringList heard;
            // The labels are read after render(), so what is heard is localised and prefixed with
            // the provider name; for example, two failed providers give two lines.
            for (int i = 0; i < m_errorLines->count(); ++i) {
                if (auto* line = qobject_cast<QLabel*>(m_errorLines->itemAt(i)->widget()))
                    heard << line->text();
            }
            if (m_area->currentWidget() == m_emptyText)
                heard << m_emptyText->text();
            if (!heard.isEmpty())
                ui::announce(m_area, heard.join(u'\n'));
            emit searchFinished();
        });
}

bool ProjectSearchDialog::choose(int row) {
    if (row < 0 || row >= m_model->rowCount())
        return false;
    // The address is stored before accept(), so chosenUrl() already holds it while the dialog
    // finishes; onChosen runs after the dialog was accepted.
    m_chosen = m_model->project(row).cloneUrl;
    accept();
    if (onChosen)
        onChosen(*m_chosen);
    return true;
}

void ProjectSearchDialog::renderSearchButton() {
    const ThemeColors& colors = Theme::colors();
    // The button needs a selected provider and no running search. An empty query still leaves it
    // enabled, and search() then ignores the press.
    const bool enabled = !m_searching && !m_selected.isEmpty();
    m_searchButton->setEnabled(enabled);
    if (m_searching) {
        m_searchButton->setIcon(ringIcon(m_spinAngle, colors.onSurfaceVariant));
        // With animations off, the ring is drawn once at its current angle and stays still.
        if (Theme::animationsEnabled() && !m_spin->isActive())
            m_spin->start();
    } else {
        m_spin->stop();
        m_searchButton->setIcon(
            icons::icon(u"search", 18, enabled ? colors.onPrimary : colors.onSurfaceVariant));
    }
}

void ProjectSearchDialog::render() {
    const QLocale loc = locale();
    const ThemeColors& colors = Theme::colors();
    renderSearchButton();
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        QPushButton* chip = m_chips[i];
        const bool on = m_selected.contains(allHostingProviders().at(i));
        // The blocker keeps setChecked from emitting toggled, which would call setProviderSelected
        // again.
        const QSignalBlocker quiet(chip);
        chip->setChecked(on);
        chip->setEnabled(!m_searching);
        // Chosen ones carry a check mark as well as their fill.
        chip->setProperty("buttonStyle", on ? QStringLiteral("tonal") : QStringLiteral("outlined"));
        chip->setIcon(on ? icons::icon(u"check", 16, colors.onSecondaryContainer) : QIcon());
        restyle(chip);
    }
    m_noProvider->setVisible(m_selected.isEmpty());
    // Example: with two providers selected and only one of them in m_cached, allCached is false.
    // With none selected it is false as well.
    const bool allCached =
        !m_selected.isEmpty() &&
        std::all_of(m_selected.cbegin(), m_selected.cend(),
                    [this](HostingProvider provider) { return m_cached.contains(provider); });
    m_cachedLine->setVisible(allCached && m_errors.isEmpty());

    ui::clearLayout(m_errorLines);
    for (const HostedSearchResult::ProviderError& error : m_errors) {
        const QString name = providerName(error.provider);
        QString message = localize(error.message, loc);
        // A service's own message already names it.
        if (!message.startsWith(name + QStringLiteral(": ")))
            message = name + QStringLiteral(": ") + message;
        auto* line = ui::label(message, "error");
        line->setObjectName(QStringLiteral("project-search-error-") + providerKey(error.provider));
        line->setWordWrap(true);
        m_errorLines->addWidget(line);
    }

    // Before the first search the prompt is shown, and during a search the list stays up.
    // Afterwards, an empty model shows "no results" or, when any provider reported an error,
    // "could not load".
    if (!m_searched) {
        m_emptyText->setSourceText(QStringLiteral("enterAKeywordAndSelectSearch"));
        m_area->setCurrentWidget(m_emptyText);
    } else if (m_model->rowCount() > 0 || m_searching) {
        m_area->setCurrentWidget(m_list);
    } else {
        m_emptyText->setSourceText(m_errors.isEmpty() ? QStringLiteral("noResultsFound")
                                                      : QStringLiteral("couldNotLoadResults"));
        m_area->setCurrentWidget(m_emptyText);
    }
}

bool ProjectSearchDialog::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses that reach this filter for the query field, the list or its viewport are
    // handled here; everything else goes to KeyboardDialog.
    if (event->type() == QEvent::KeyPress && isVisible() && m_list &&
        (watched == m_query || watched == m_list || watched == m_list->viewport())) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int rows = m_model->rowCount();
        const int row = m_list->currentIndex().isValid() ? m_list->currentIndex().row() : -1;
        // Down from the query enters the list at its current card, or at the first card when none
        // is current, but only while results are shown.
        if (watched == m_query && key->key() == Qt::Key_Down && rows > 0 &&
            m_area->currentWidget() == m_list) {
            m_list->setFocus(Qt::TabFocusReason);
            m_list->setCurrentIndex(m_model->index(std::max(row, 0)));
            return true;
        }
        if (watched != m_query) {
            // Enter without modifiers in the list picks the current card. The key is consumed even
            // when choose() refuses, for example when there is no current card (row -1).
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                key->modifiers() == Qt::NoModifier) {
                choose(row);
                return true;
            }
            // Up on the first card, or with no current card, moves focus back to the query field.
            if (key->key() == Qt::Key_Up && row <= 0) {
                m_query->setFocus(Qt::BacktabFocusReason);
                return true;
            }
        }
    }
    return KeyboardDialog::eventFilter(watched, event);
}

} // namespace corvant
