#pragma once

#include "shell/ErrorLog.h"
#include "shell/KeyboardDialog.h"

class QScrollArea;
class QVBoxLayout;

namespace corvant {

// The five most recent errors, newest first: the time of each (hours and minutes), its
// message localised and selectable, and a separator. Shows a copy taken when it opened.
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

} // namespace corvant
