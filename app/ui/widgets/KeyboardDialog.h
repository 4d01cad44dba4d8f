#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace corvant {

// How a dialog button looks. Only text buttons are chosen for the initial focus on their own.
enum class ButtonStyle { Text, Tonal, Filled };

// The frame of every dialog: a title, a content widget and a row of buttons, usable from the
// keyboard. One button has the initial focus; Enter presses the focused button or else the
// last one; Left and Right move between buttons; Escape dismisses. Keys typed into a text
// field stay with the field. Open it with open(); never exec().
class KeyboardDialog : public QDialog {
    Q_OBJECT
public:
    // `title` is stored unlocalised and shown localised.
    explicit KeyboardDialog(const QString& title, QWidget* parent = nullptr);

    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    // A title icon, e.g. icons::icon("warning", …). Empty hides it.
    void setIcon(const QPixmap& icon);
    // A title shown exactly as given (a file path, a branch name), never localised.
    void setPlainTitle(const QString& title);
    QLabel* titleLabel() const;

    // Adds a button at the right end of the row. `label` is a catalogue key or a Russian text;
    // its object name is "dialog-button-" + `label` unless `objectName` is given. `autofocus`
    // marks it for the initial focus.
    QPushButton* addButton(const QString& label, ButtonStyle style, std::function<void()> onPress,
                           bool autofocus = false, const QString& objectName = {});
    // The usual button that closes the dialog as accepted.
    QPushButton* addCloseButton(const QString& label = QStringLiteral("close"));
    const QList<QPushButton*>& buttons() const { return m_buttons; }

    // Called on Escape and on the window's close button; returning false keeps it open.
    void setCloseGuard(std::function<bool()> guard) { m_closeGuard = std::move(guard); }

    // The button that takes the focus when the dialog opens: a marked one, else the last
    // enabled text button, else none.
    QPushButton* initialFocusButton() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool handleKey(QKeyEvent* event);
    void retranslate();

    QString m_titleSource;
    bool m_titleLocalized = true;
    class ElidedLabel* m_title = nullptr;
    QLabel* m_icon = nullptr;
    QVBoxLayout* m_body = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;
    QPointer<QWidget> m_content;
    QList<QPushButton*> m_buttons;
    QList<QString> m_buttonLabels;
    QList<QPushButton*> m_autofocus;
    std::function<bool()> m_closeGuard;
};

// True when the widget is a text field or lies inside one.
bool isInsideTextField(const QWidget* widget);

} // namespace corvant
