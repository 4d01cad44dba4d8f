#pragma once

#include "ui/widgets/KeyboardDialog.h"

#include <functional>

class QLineEdit;
class QPlainTextEdit;

namespace corvant {

class LocalizedText;

// Asks for a version tag on the current commit and its description. Submitting (the create
// button or Enter in the name field) with a name that is empty after trimming shows an error
// and keeps the dialog open; otherwise the dialog closes and calls `onCreate` with the trimmed
// name and message, the message being the name itself when the description is empty.
class CreateTagDialog : public KeyboardDialog {
    Q_OBJECT
public:
    explicit CreateTagDialog(const QString& currentBranch, QWidget* parent = nullptr);

    std::function<void(const QString& name, const QString& message)> onCreate;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void submit();
    void retranslatePlaceholder();

    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_description = nullptr;
    LocalizedText* m_error = nullptr;
};

} // namespace corvant
