#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace corvant {

class WorkspaceController;

// How every window frame is painted now: set by the canvas from the appearance and the theme.
struct FrameLook {
    QColor border;     // the accent, else white on dark / black on light
    QColor background; // the page colour, translucent over a wallpaper
    QColor primary;    // drag hover border and the dock preview
    QColor text;       // on the page background
};

// The keys shown in the header's tooltips, as bound now.
struct FrameHints {
    QString duplicate;
    QString newGroup;
    QString maximize;
    QString actions;
    QString close;
};

// One tool window on the canvas: a rounded frame with a header (the title to drag by and five
// buttons) over the window's content. Kept by window id while the window is in view, so it
// keeps its state when the window changes slot; the canvas gives it its place.
class WindowFrame : public QWidget {
    Q_OBJECT
public:
    WindowFrame(WorkspaceController& controller, const QString& id, QWidget* parent);

    const QString& id() const { return m_id; }
    int slot() const { return m_slot; }
    // The slot the window stands in now and the state its buttons show.
    void setPlace(int slot, bool maximized, bool joined, bool rows);
    void setActive(bool active);
    bool isActive() const { return m_active; }
    void setBusy(bool busy);
    void setLook(const FrameLook& look);
    const FrameLook& look() const { return m_look; }
    // The drop zone a dragged window hovers over this one; empty for none.
    void setDockZone(const QString& zone);
    // Texts and tooltips in the view's language, with the keys as bound now.
    void setHints(const FrameHints& hints);
    void retranslate();

    // Puts the tool's pane in place of the placeholder; the frame owns it.
    void setPane(QWidget* pane);
    QWidget* pane() const { return m_pane; }

    // The header's title, which starts a drag.
    QWidget* dragHandle() const;
    // Dims the header while this window is dragged.
    void setDragged(bool dragged);

    // Called by the header when the user drags and drops this window.
    std::function<void(WindowFrame*, const QPoint& global)> onDragMove;
    std::function<void(WindowFrame*, const QPoint& global, bool cancelled)> onDragEnd;
    // The window's action menu (also opened by its key).
    void showActionMenu();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* headerButton(const QString& name, const QString& icon);
    void placePreview();

    WorkspaceController& m_controller;
    QString m_id;
    int m_slot = -1;
    bool m_active = false;
    bool m_maximized = false;
    bool m_joined = false;
    bool m_rows = false;
    bool m_busy = false;
    bool m_dragged = false;
    QString m_zone;
    FrameLook m_look;
    FrameHints m_hints;
    QWidget* m_header = nullptr;
    class DragHandle* m_handle = nullptr;
    QToolButton* m_duplicate = nullptr;
    QToolButton* m_newGroup = nullptr;
    QToolButton* m_menu = nullptr;
    QToolButton* m_maximize = nullptr;
    QToolButton* m_close = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_placeholder = nullptr;
    QWidget* m_body = nullptr;
    QWidget* m_pane = nullptr;
    QWidget* m_preview = nullptr;
};

} // namespace corvant
