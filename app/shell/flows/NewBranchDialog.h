#pragma once

#include "ui/widgets/KeyboardDialog.h"

#include <functional>

class QLineEdit;

namespace corvant {

class LocalizedText;

// Asks for the name of a new branch. Submitting (the create button or Enter in the field) with
// a name that is empty after trimming shows an error and keeps the dialog open; otherwise the
// dialog closes and calls `onCreate` with the trimmed name. Git judges the name itself.
class NewBranchDialog : public KeyboardDialog {
    Q_OBJECT
public:
    explicit NewBranchDialog(QWidget* parent = nullptr);

    std::function<void(const QString& name)> onCreate;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void submit();

    QLineEdit* m_name = nullptr;
    LocalizedText* m_error = nullptr;
};

} // namespace corvant
