/*
 * Runs the first-start consent dialog. It loads the legal documents in the background and checks
 * through OnboardingStore whether their revision was already accepted; if so it finishes at once
 * as Existing, and otherwise it lets the user read each document and tick the box. Accepting
 * writes the revision in the background and finishes as Accepted, while Exit finishes with no
 * result. m_busy, m_failed, m_documents and m_checked decide everything render() shows or enables.
 * finish() is the single way out, and together with m_finished it makes background answers that
 * arrive late do nothing.
 */
#include "setup/onboarding/ConsentDialog.h"

#include "ui/async/Async.h"
#include "ui/i18n/Localisation.h"
#include "ui/theme/Icons.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/DialogScroll.h"
#include "ui/widgets/Ui.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace corvant {

namespace {

// Result of the background load: the documents, and whether their revision was already accepted,
// checked in the same background task.
struct LoadOutcome {
    LegalDocuments::Loaded loaded;
    bool accepted = false;
};

// The language code used to choose which language of a document's text to show.
QString languageOfLocale(const QLocale& locale) {
    return languageCode(languageOf(locale));
}

} // namespace

ConsentDialog::ConsentDialog(OnboardingStore store, QWidget* parent, Loader loader)
    : KeyboardDialog(QString(), parent)
    , m_store(std::move(store))
    , m_loader(std::move(loader)) {
    setObjectName(QStringLiteral("consent-dialog"));
    const QLocale loc = locale();
    // Picks the Russian, Ukrainian or English text for the dialog's locale through setupText.
    const auto text = [&loc](const char16_t* ru, const char16_t* uk, const char16_t* en) {
        return setupText(loc, QString::fromUtf16(ru), QString::fromUtf16(uk),
                         QString::fromUtf16(en));
    };
    setPlainTitle(text(u"Добро пожаловать в Corvant", u"Вітаємо в Corvant", u"Welcome to Corvant"));
    // Nothing but acceptance or "Exit" ends it.
    setCloseGuard([] { return false; });

    auto* body = new QWidget;
    body->setFixedWidth(520);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style::spacingM);

    auto* intro = ui::label(
        text(u"Перед началом работы прочитайте документы. Они доступны без интернета. Принятие "
             u"сохраняется только на этом компьютере; при изменении документов мы попросим "
             u"принять их снова.",
             u"Перед початком роботи прочитайте документи. Вони доступні без інтернету. Згода "
             u"зберігається лише на цьому комп’ютері; після зміни документів ми попросимо "
             u"прийняти їх знову.",
             u"Before you start, read these documents. They are available offline. Acceptance is "
             u"stored only on this computer; we will ask again when the documents change."));
    intro->setObjectName(QStringLiteral("consent-intro"));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("consent-progress"));
    // A range of 0–0 makes the bar indeterminate, since the load has no measurable progress.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setAccessibleName(localize(QStringLiteral("loading"), locale()));
    layout->addWidget(m_progress);

    const ThemeColors& colors = Theme::colors();
    // One button per document key; render() keeps them disabled until the documents have loaded.
    for (const QString& key : LegalDocuments::documentKeys()) {
        auto* row = new QPushButton(icons::icon(u"description", 20, colors.primary),
                                    documentTitle(loc, key));
        row->setObjectName(QStringLiteral("consent-document-") + key);
        row->setProperty("buttonStyle", QStringLiteral("outlined"));
        row->setAutoDefault(false);
        row->setCursor(Qt::PointingHandCursor);
        row->setStyleSheet(QStringLiteral("text-align: left;"));
        connect(row, &QPushButton::clicked, this, [this, key] { openDocument(key); });
        layout->addWidget(row);
        m_rows << row;
    }

    m_checkRow = new WrappingCheckBox(
        text(u"Я принимаю правила пользования и пользовательское соглашение и ознакомился с "
             u"политикой конфиденциальности.",
             u"Я приймаю правила користування й угоду користувача та ознайомився з політикою "
             u"конфіденційності.",
             u"I accept the usage rules and terms of use, and have read the privacy policy."));
    m_check = m_checkRow->box();
    m_check->setObjectName(QStringLiteral("consent-checkbox"));
    // m_checked mirrors the box, so that render() and acceptDocuments() can read it without asking
    // the widget.
    connect(m_check, &QCheckBox::toggled, this, [this](bool on) {
        m_checked = on;
        render();
    });
    layout->addSpacing(style::spacingXs);
    layout->addWidget(m_checkRow);

    auto* failure = new QWidget;
    auto* failureLayout = new QHBoxLayout(failure);
    failureLayout->setContentsMargins(0, 0, 0, 0);
    auto* failureText = ui::label(
        text(u"Не удалось прочитать документы или сохранить принятие. Проверьте доступ к "
             u"локальной папке настроек и повторите попытку.",
             u"Не вдалося прочитати документи або зберегти згоду. Перевірте доступ до локальної "
             u"теки налаштувань і спробуйте знову.",
             u"Could not read the documents or save acceptance. Check access to the local "
             u"settings folder and try again."),
        "error");
    failureText->setObjectName(QStringLiteral("consent-failure"));
    failureText->setWordWrap(true);
    failureLayout->addWidget(failureText, 1);
    m_retry = ui::button(
        text(u"Повторить", u"Повторити", u"Retry"), [this] { load(); }, true, "outlined");
    m_retry->setObjectName(QStringLiteral("consent-retry"));
    failureLayout->addWidget(m_retry, 0, Qt::AlignTop);
    // The failure panel stays hidden until a load or a save fails; render() shows it from
    // m_failed.
    m_failure = failure;
    failure->hide();
    layout->addWidget(failure);
    layout->addStretch(1);

    setContent(new DialogScroll(body));

    m_exitButton = addButton(
        text(u"Выйти", u"Вийти", u"Exit"), ButtonStyle::Text,
        [this] {
            // Exit is ignored while a load or save runs; otherwise the dialog ends with no result,
            // which rejects it.
            if (m_busy)
                return;
            m_exit = true;
            finish(std::nullopt);
        },
        false, QStringLiteral("consent-exit"));
    m_accept = addButton(
        text(u"Принять и продолжить", u"Прийняти й продовжити", u"Accept and continue"),
        ButtonStyle::Filled, [this] { acceptDocuments(); }, false,
        QStringLiteral("accept-documents"));
    // render() runs before load(), so every control starts disabled; load() then shows the
    // progress bar.
    render();
    load();
}

void ConsentDialog::render() {
    // ready means the documents are loaded and nothing is running. Retry shows only for a failed
    // load (no documents); after a failed save, Accept stays enabled while the box is ticked, so
    // the user tries again from there.
    const bool ready = m_documents.has_value() && !m_busy;
    m_progress->setVisible(m_busy);
    for (QPushButton* row : std::as_const(m_rows))
        row->setEnabled(ready);
    m_checkRow->setEnabled(ready);
    m_failure->setVisible(m_failed);
    m_retry->setVisible(m_failed && !m_documents);
    m_exitButton->setEnabled(!m_busy);
    m_accept->setEnabled(m_checked && ready);
    // The box is where the user goes next once the documents are in.
    if (ready && !m_focusedOnce) {
        m_focusedOnce = true;
        m_check->setFocus(Qt::OtherFocusReason);
    }
}

void ConsentDialog::load() {
    // Does nothing once finished, so a late Retry can't reopen the work.
    if (m_finished)
        return;
    m_busy = true;
    m_failed = false;
    render();
    // Copies of the loader and store go into the task, so the background lambda never touches the
    // dialog.
    const Loader loader = m_loader;
    const OnboardingStore store = m_store;
    runInBackground<LoadOutcome>(
        this,
        [loader, store] {
            LoadOutcome outcome{loader(), false};
            if (outcome.loaded.documents)
                outcome.accepted = store.isAccepted(outcome.loaded.documents->revision());
            return outcome;
        },
        [this](Outcome<LoadOutcome> outcome) {
            if (m_finished)
                return;
            m_busy = false;
            // A failed task or a load with no documents shows the failure panel with Retry and
            // announces its text.
            if (!outcome.ok() || !outcome.value->loaded.documents) {
                m_failed = true;
                render();
                ui::announce(m_failure, m_failure->findChild<QLabel*>()->text());
                return;
            }
            // A revision that is already accepted ends the dialog straight away as Existing,
            // before any document is shown.
            if (outcome.value->accepted) {
                finish(ConsentResult::Existing);
                return;
            }
            m_documents = std::move(outcome.value->loaded.documents);
            render();
        });
}

void ConsentDialog::acceptDocuments() {
    // Runs only when the box is ticked, nothing is running, documents exist and the dialog hasn't
    // finished, the same conditions that enable the Accept button.
    if (!m_checked || m_busy || !m_documents || m_finished)
        return;
    m_busy = true;
    m_failed = false;
    render();
    const OnboardingStore store = m_store;
    const QString revision = m_documents->revision();
    runInBackground<QString>(
        this, [store, revision] { return store.accept(revision); },
        [this](Outcome<QString> written) {
            if (m_finished)
                return;
            m_busy = false;
            // store.accept returns empty on success; a thrown error or a non-empty message counts
            // as failure and moves focus back to Accept for another try.
            if (!written.ok() || !written.value->isEmpty()) {
                m_failed = true;
                render();
                ui::announce(m_failure, m_failure->findChild<QLabel*>()->text());
                m_accept->setFocus(Qt::OtherFocusReason);
                return;
            }
            finish(ConsentResult::Accepted);
        });
}

// Gives null while no documents are loaded or work is running; otherwise it opens a reader with
// that key's text in the locale's language, which deletes itself on close.
KeyboardDialog* ConsentDialog::openDocument(const QString& key) {
    if (!m_documents || m_busy)
        return nullptr;
    const QLocale loc = locale();
    auto* reader = new DocumentReader(documentTitle(loc, key),
                                      m_documents->text(key, languageOfLocale(loc)), this);
    reader->setObjectName(QStringLiteral("document-reader-") + key);
    reader->setAttribute(Qt::WA_DeleteOnClose);
    reader->open();
    return reader;
}

void ConsentDialog::finish(std::optional<ConsentResult> result) {
    // Runs once: it records the result, closes, and only then calls onFinished. Existing and
    // Accepted close as Accepted, and nullopt closes as Rejected.
    if (m_finished)
        return;
    m_finished = true;
    m_result = result;
    // Straight to done(): the close guard keeps every other way shut.
    done(result ? QDialog::Accepted : QDialog::Rejected);
    if (onFinished)
        onFinished(result);
}

// Shows one document as plain, selectable text at 1.5 line spacing, with a Back button that closes
// it.
DocumentReader::DocumentReader(const QString& title, const QString& text, QWidget* parent)
    : KeyboardDialog(QString(), parent) {
    setPlainTitle(title);
    auto* view = new QTextEdit;
    view->setObjectName(QStringLiteral("document-text"));
    view->setReadOnly(true);
    view->setAcceptRichText(false);
    view->setPlainText(text);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view->setFrameShape(QFrame::NoFrame);
    view->setAccessibleName(title);
    view->setFixedWidth(640);
    view->setMinimumHeight(360);
    // One and a half lines apart.
    QTextCursor cursor(view->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat spacing;
    spacing.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    cursor.mergeBlockFormat(spacing);
    setContent(view);
    // Back accepts, which closes the reader and with WA_DeleteOnClose deletes it.
    addButton(
        setupText(locale(), QStringLiteral("Назад"), QStringLiteral("Назад"),
                  QStringLiteral("Back")),
        ButtonStyle::Text, [this] { accept(); }, true, QStringLiteral("document-back"));
}

} // namespace corvant
