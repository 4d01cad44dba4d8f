#pragma once

#include "git/RepositorySnapshot.h"

#include <QAbstractButton>
#include <QWidget>

class QCheckBox;

namespace corvant {

// The tappable part of a change: path, status and an icon (merge for a conflict, eye otherwise).
class ChangeOpenButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ChangeOpenButton(const GitChange& change, QWidget* parent = nullptr);
    // "conflict" for a conflicted change, else the two status letters trimmed (unlocalised).
    static QString statusText(const GitChange& change);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    GitChange m_change;
    bool m_hover = false;
};

// One change: the stage check box and the open button.
class ChangeRow : public QWidget {
    Q_OBJECT
public:
    explicit ChangeRow(const GitChange& change, QWidget* parent = nullptr);
    QCheckBox* checkBox() const { return m_check; }
    ChangeOpenButton* openButton() const { return m_open; }
    const GitChange& change() const { return m_change; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    GitChange m_change;
    QCheckBox* m_check = nullptr;
    ChangeOpenButton* m_open = nullptr;
};

} // namespace corvant
