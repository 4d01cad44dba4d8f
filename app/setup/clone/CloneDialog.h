#pragma once

#include "ui/widgets/KeyboardDialog.h"

#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace corvant {

class ElidedLabel;
class LocalizedText;
class Pickers;

// What the clone dialog returns: the address and the folder to clone into, both trimmed and
// not empty.
struct CloneRequest {
    QString url;
    QString folder;
    friend bool operator==(const CloneRequest&, const CloneRequest&) = default;
};

// Asks for a repository address and the folder to put the clone in, shows the folder the clone
// will get, and closes with both. Nothing here runs git: the address is judged by git itself.
class CloneDialog : public KeyboardDialog {
    Q_OBJECT
public:
    CloneDialog(Pickers& pickers, const QString& initialUrl = {}, QWidget* parent = nullptr);

    // Called once, when the dialog closed with a request.
    std::function<void(const CloneRequest&)> onClone;
    const std::optional<CloneRequest>& request() const { return m_request; }

    // Shows a button beside the address that runs `open` (the project search), which may then
    // fill the address in with setUrl.
    void setProjectSearch(std::function<void()> open);
    void setUrl(const QString& url);

    // Checks both fields and closes with them when both are filled; otherwise says in each
    // empty field what is missing, all at once.
    void submit();
    // Opens the folder picker; a chosen folder goes into the folder field.
    void pickDestination();

    QLineEdit* urlField() const { return m_url; }
    QLineEdit* folderField() const { return m_folder; }
    QString urlError() const;
    QString folderError() const;
    // The folder the clone will go to, or empty while the fields do not tell yet.
    QString targetPath() const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void setUrlError(const QString& key);
    void setFolderError(const QString& text);
    void renderTarget();

    Pickers& m_pickers;
    QLineEdit* m_url = nullptr;
    QPushButton* m_search = nullptr;
    LocalizedText* m_urlError = nullptr;
    QLineEdit* m_folder = nullptr;
    QToolButton* m_chooseFolder = nullptr;
    LocalizedText* m_folderError = nullptr;
    ElidedLabel* m_target = nullptr;
    std::function<void()> m_openSearch;
    std::optional<CloneRequest> m_request;
    bool m_closed = false;
};

} // namespace corvant
