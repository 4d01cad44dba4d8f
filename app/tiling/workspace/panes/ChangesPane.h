#pragma once

#include "tiling/workspace/panes/Pane.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace corvant {

class ChangesList;

// The changed files with their check marks, stage all and unstage all, and a commit message
// with its commit button. The window "changes" edits the application's message; every further
// changes window has a message of its own and commits with it. Ctrl+Enter commits.
class ChangesPane : public Pane {
    Q_OBJECT
public:
    ChangesPane(PaneHost& host, const QString& id, QWidget* parent = nullptr);
    ChangesList* list() const { return m_list; }
    QLineEdit* messageField() const { return m_message; }
    QPushButton* commitButton() const { return m_commit; }
    void commitNow();

protected:
    void render() override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool primary() const;
    QString message() const;
    void setMessage(const QString& text);
    void retranslate();

    QLabel* m_title = nullptr;
    QPushButton* m_stageAll = nullptr;
    QPushButton* m_unstageAll = nullptr;
    QLabel* m_clean = nullptr;
    ChangesList* m_list = nullptr;
    QLineEdit* m_message = nullptr;
    QPushButton* m_commit = nullptr;
};

} // namespace corvant
