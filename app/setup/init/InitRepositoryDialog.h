#pragma once

#include "git/RepositoryTemplates.h"
#include "ui/widgets/KeyboardDialog.h"

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace corvant {

class DialogScroll;
class LocalizedText;
class Pickers;

// What the dialog hands to the controller: the trimmed folder and branch, the starter files'
// contents and whether to make a first commit.
struct InitRequest {
    QString folder;
    QString branch;
    StarterFiles files;
    bool initialCommit = false;
};

// Creates a repository in a new or existing folder with an initial branch, optional starter
// files (README, a licence with its holder, a .gitignore template) and an optional first commit.
// The dialog checks what it can, builds the files, and hands the request to `onCreate`; it stays
// open and locked until the controller answers, and shows a refusal in place.
class InitRepositoryDialog : public KeyboardDialog {
    Q_OBJECT
public:
    // Completes a request: an empty text when the repository was created and opened, else the
    // message to show (a catalogue key, a Russian text or git's own words).
    using Finished = std::function<void(const QString& failure)>;
    using Create = std::function<void(const InitRequest& request, Finished finished)>;

    InitRepositoryDialog(Pickers& pickers, Create onCreate, QWidget* parent = nullptr);

    bool busy() const { return m_busy; }
    // The message at the bottom (unlocalised), empty when none shows.
    QString error() const;

    QLineEdit* folderField() const { return m_folder; }
    QLineEdit* branchField() const { return m_branch; }
    QCheckBox* readmeBox() const { return m_readme; }
    QComboBox* licenseBox() const { return m_license; }
    QLineEdit* holderField() const { return m_holder; }
    QComboBox* gitignoreBox() const { return m_gitignore; }
    QCheckBox* initialCommitBox() const { return m_initialCommit; }
    QPushButton* previewButton() const { return m_preview; }
    QPushButton* createButton() const { return m_create; }

    // The starter files the choices ask for; throws TemplateArgumentError.
    StarterFiles starterFiles() const;
    void create();
    // Shows the starter files in a dialog of their own; returns it, or null when refused.
    KeyboardDialog* preview();
    void chooseFolder();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    std::optional<QString> chosenLicense() const;
    std::optional<QString> chosenGitignore() const;
    bool validateHolder();
    void setError(const QString& message);
    void revealError();
    void setBusy(bool busy);
    void render();

    Pickers& m_pickers;
    Create m_onCreate;
    bool m_busy = false;
    bool m_closed = false;
    QLineEdit* m_folder = nullptr;
    QToolButton* m_chooseFolder = nullptr;
    QLineEdit* m_branch = nullptr;
    QCheckBox* m_readme = nullptr;
    QComboBox* m_license = nullptr;
    QWidget* m_holderRow = nullptr;
    QLineEdit* m_holder = nullptr;
    QComboBox* m_gitignore = nullptr;
    QPushButton* m_preview = nullptr;
    QCheckBox* m_initialCommit = nullptr;
    LocalizedText* m_error = nullptr;
    DialogScroll* m_scroll = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_create = nullptr;
};

// The starter files as they will be written: each name, then its text.
class StarterFilesPreview : public KeyboardDialog {
    Q_OBJECT
public:
    explicit StarterFilesPreview(const StarterFiles& files, QWidget* parent = nullptr);
};

} // namespace corvant
