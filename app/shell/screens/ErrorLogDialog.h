#pragma once

#include "shell/state/ErrorLog.h"
#include "ui/widgets/KeyboardDialog.h"

class QScrollArea;
class QVBoxLayout;

namespace corvant {

// The five most recent errors, newest first: the time of each (hours and minutes), its
// message localised and selectable, and a separator. Shows a copy taken when it opened.
class AppController;

class ErrorLogDialog : public KeyboardDialog {
    Q_OBJECT
public:
    explicit ErrorLogDialog(QList<RecentError> entries, QWidget* parent = nullptr);

    const QList<RecentError>& entries() const { return m_entries; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void render();

    QList<RecentError> m_entries;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_list = nullptr;
};

// Marks the controller's error log read and opens the dialog on `parent` with a copy of the
// entries. The dialog deletes itself when closed.
ErrorLogDialog* showErrorLog(AppController& controller, QWidget* parent);

} // namespace corvant
