/*
 * Shows a fixed list of recent errors in a scrolling dialog. The constructor keeps its own copy of
 * the entries, sets up the scroll area and the close button, then calls render() to fill a fresh
 * page. A locale change calls render() again, redoing the title and the page. showErrorLog() marks
 * the controller's log read before it copies the entries and opens the dialog.
 */
#include "shell/screens/ErrorLogDialog.h"

#include "shell/state/AppController.h"

#include "ui/i18n/Localisation.h"
#include "ui/i18n/LocalizedText.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Ui.h"

#include <QEvent>
#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvant {

ErrorLogDialog::ErrorLogDialog(QList<RecentError> entries, QWidget* parent)
    : KeyboardDialog(QString(), parent)
    , m_entries(std::move(entries)) {
    setObjectName(QStringLiteral("recent-error-dialog"));
    // The dialog deletes itself when closed, so callers must not keep the returned pointer past
    // that.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("recent-error-list"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFixedWidth(640);
    scroll->setMinimumHeight(120);
    m_scroll = scroll;
    setContent(scroll);
    addCloseButton();
    render();
    // The width is the 640-pixel list plus the extra-large spacing on each side. The height is 220
    // for the empty text alone and 480 once there are entries.
    resize(640 + 2 * style::spacingXl, m_entries.isEmpty() ? 220 : 480);
}

void ErrorLogDialog::changeEvent(QEvent* event) {
    KeyboardDialog::changeEvent(event);
    // The m_scroll check skips a locale change that arrives before the scroll area has been
    // created, since render() needs it.
    if (event->type() == QEvent::LocaleChange && m_scroll)
        render();
}

void ErrorLogDialog::render() {
    const QLocale loc = locale();
    setPlainTitle(setupText(loc, QStringLiteral("Последние 5 ошибок"),
                            QStringLiteral("Останні 5 помилок"), QStringLiteral("Last 5 errors")));
    // A fresh page each time: the old one goes at once with its entries.
    auto* page = new QWidget;
    m_list = new QVBoxLayout(page);
    m_list->setContentsMargins(0, 0, style::spacingS, 0);
    m_list->setSpacing(style::spacingS);
    if (m_entries.isEmpty()) {
        auto* empty = ui::label(setupText(loc, QStringLiteral("Ошибок пока нет."),
                                          QStringLiteral("Помилок поки немає."),
                                          QStringLiteral("No errors yet.")),
                                "muted");
        empty->setObjectName(QStringLiteral("recent-error-empty"));
        m_list->addWidget(empty);
    }
    for (int i = 0; i < m_entries.size(); ++i) {
        const RecentError& entry = m_entries[i];
        // Only the time of day is shown, formatted for the dialog's locale; the date is dropped.
        auto* when = ui::label(loc.toString(entry.time.time(), QStringLiteral("HH:mm")), "muted");
        when->setObjectName(QStringLiteral("recent-error-time"));
        auto* message = new LocalizedText(entry.message);
        message->setObjectName(QStringLiteral("recent-error-message"));
        message->setWordWrap(true);
        message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        m_list->addWidget(when);
        m_list->addWidget(message);
        auto* line = new QFrame;
        line->setFrameShape(QFrame::HLine);
        line->setProperty("separator", true);
        m_list->addWidget(line);
    }
    // The stretch keeps a short list at the top of the view.
    m_list->addStretch(1);
    m_scroll->setWidget(page);
}

// The log is marked read before the copy is taken; later errors are not added to an open dialog.
ErrorLogDialog* showErrorLog(AppController& controller, QWidget* parent) {
    controller.markErrorsRead();
    auto* dialog = new ErrorLogDialog(controller.errorLog().entries(), parent);
    dialog->open();
    return dialog;
}

} // namespace corvant
