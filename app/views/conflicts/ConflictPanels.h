#pragma once

// The three panels of the conflict resolver: the current and the incoming version, read-only,
// and the result, editable. They only show what they are given; the dialog connects them to
// the draft.

#include "git/ConflictFile.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QStringList>

#include <optional>

class QLabel;
class QPushButton;
class QStackedLayout;
class QTabWidget;

namespace corvant {

// Versions longer than this many characters show only their beginning.
inline constexpr qsizetype kConflictPreviewLength = 24000;

// The preview of a version's text: the whole text, or its first kConflictPreviewLength
// characters followed by "\n…".
QString conflictPreview(const QString& text);

// The editor of the result. Tab types a tab; Ctrl+Tab and Ctrl+Shift+Tab move the focus on.
class ResultEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ResultEditor(QWidget* parent = nullptr);
    // The text, one entry per line, exactly as typed.
    QStringList lines() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// One side of the conflict with the button that takes it whole.
class VersionPanel : public QFrame {
    Q_OBJECT
public:
    // `side` is "ours" or "theirs"; it names the controls ("conflict-use-ours", …).
    explicit VersionPanel(const QString& side, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setTitleShown(bool shown);
    // Shows the version; its text is set again only when the version changed.
    void setVersion(const std::optional<ConflictVersion>& version);
    void setUseText(const QString& text, const QString& shortenedNote);
    // The sentences shown instead of the text of an absent or a binary version.
    void setMessages(const QString& absent, const QString& binary);
    void setBusy(bool busy);
    QPushButton* useButton() const { return m_use; }
    QPlainTextEdit* textView() const { return m_text; }

signals:
    void useRequested();

private:
    QLabel* m_title = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_use = nullptr;
    QLabel* m_note = nullptr;
    std::optional<QByteArray> m_shownBytes;
    bool m_shownOnce = false;
    bool m_shortened = false;
};

// The result: the block buttons, the editor, or a sentence when the result is not text.
class ResultPanel : public QFrame {
    Q_OBJECT
public:
    explicit ResultPanel(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setTitleShown(bool shown);
    QLabel* blockLabel() const { return m_blockLabel; }
    QPushButton* currentButton() const { return m_current; }
    QPushButton* incomingButton() const { return m_incoming; }
    QPushButton* bothButton() const { return m_both; }
    ResultEditor* editor() const { return m_editor; }
    QLabel* message() const { return m_message; }
    QWidget* blockRow() const { return m_blockRow; }

    // Shows the exact text in the editor unless it already shows those lines; `caret`, a
    // position in the exact text, puts the cursor there.
    void showText(const QString& exact, std::optional<qsizetype> caret = std::nullopt);

signals:
    // The user changed the editor's text; its lines as typed.
    void typed(const QStringList& lines);

private:
    QLabel* m_title = nullptr;
    QWidget* m_blockRow = nullptr;
    QLabel* m_blockLabel = nullptr;
    QPushButton* m_current = nullptr;
    QPushButton* m_incoming = nullptr;
    QPushButton* m_both = nullptr;
    ResultEditor* m_editor = nullptr;
    QLabel* m_message = nullptr;
    bool m_syncing = false;
};

// Holds the three panels side by side when it is at least `wideWidth` wide, else as tabs that
// open on the last panel.
class PanelsHost : public QWidget {
    Q_OBJECT
public:
    PanelsHost(const QList<QWidget*>& panels, int wideWidth, QWidget* parent = nullptr);

    bool wide() const { return m_wide; }
    void setTabTitles(const QStringList& titles);
    QTabWidget* tabs() const { return m_tabs; }

signals:
    void layoutChanged(bool wide);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(bool wide);

    QList<QWidget*> m_panels;
    int m_wideWidth;
    bool m_wide = true;
    bool m_arranged = false;
    QStringList m_titles;
    QStackedLayout* m_stack = nullptr;
    QWidget* m_row = nullptr;
    QTabWidget* m_tabs = nullptr;
};

} // namespace corvant
