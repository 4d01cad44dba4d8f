#pragma once

#include "setup/onboarding/LegalDocuments.h"
#include "setup/onboarding/OnboardingStore.h"
#include "ui/widgets/KeyboardDialog.h"

#include <functional>
#include <optional>

class QCheckBox;
class QProgressBar;
class QPushButton;

namespace corvant {

class LocalizedText;
class WrappingCheckBox;

// Asks the user to read and accept the legal documents before the program can be used. It ends
// only through acceptance, through finding an earlier acceptance, or through "Exit"; Escape and
// the window's close button do nothing. While it loads or saves, its controls are locked.
class ConsentDialog : public KeyboardDialog {
    Q_OBJECT
public:
    using Loader = std::function<LegalDocuments::Loaded()>;

    // `loader` reads the documents (the shipped file unless given).
    explicit ConsentDialog(OnboardingStore store, QWidget* parent = nullptr,
                           Loader loader = LegalDocuments::load);

    // Called once when the dialog ends: with its result, or with none after "Exit".
    std::function<void(std::optional<ConsentResult>)> onFinished;
    const std::optional<ConsentResult>& result() const { return m_result; }
    bool exitChosen() const { return m_exit; }

    bool busy() const { return m_busy; }
    bool failed() const { return m_failed; }
    bool documentsLoaded() const { return m_documents.has_value(); }
    QCheckBox* checkBox() const { return m_check; }
    QPushButton* acceptButton() const { return m_accept; }
    QPushButton* exitButton() const { return m_exitButton; }
    QPushButton* retryButton() const { return m_retry; }

    // Reads the documents and the record (run on opening and by "Retry").
    void load();
    // Records the acceptance when the box is ticked and nothing runs; closes with Accepted.
    void acceptDocuments();
    // Opens the reading dialog of "rules", "terms" or "privacy"; null without documents.
    KeyboardDialog* openDocument(const QString& key);

private:
    void finish(std::optional<ConsentResult> result);
    void render();

    OnboardingStore m_store;
    Loader m_loader;
    std::optional<LegalDocuments> m_documents;
    std::optional<ConsentResult> m_result;
    bool m_checked = false;
    bool m_busy = true;
    bool m_failed = false;
    bool m_exit = false;
    bool m_finished = false;
    bool m_focusedOnce = false;
    QProgressBar* m_progress = nullptr;
    QList<QPushButton*> m_rows;
    WrappingCheckBox* m_checkRow = nullptr;
    QCheckBox* m_check = nullptr;
    QWidget* m_failure = nullptr;
    QPushButton* m_retry = nullptr;
    QPushButton* m_exitButton = nullptr;
    QPushButton* m_accept = nullptr;
};

// The text of one document, to read and select; "Back" closes it.
class DocumentReader : public KeyboardDialog {
    Q_OBJECT
public:
    DocumentReader(const QString& title, const QString& text, QWidget* parent = nullptr);
};

} // namespace corvant
