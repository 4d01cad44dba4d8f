#pragma once

#include "tiling/workspace/CanvasPort.h"
#include "tiling/workspace/ChainGeometry.h"
#include "tiling/workspace/WindowFrame.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QLabel;
class QScrollBar;
class QVariantAnimation;

namespace corvant {

class Divider;
class WorkspaceController;

// The canvas of the tiling workspace: the chain of groups scrolled along its axis, the window
// frames of the groups in view (and no others), the dividers, the empty state, dragging and
// docking, and the motion that carries every window from its old place to its new one. Frames
// are placed by hand from ChainGeometry, so a change moves them without rebuilding them, and a
// focus change repaints two frames only.
class WorkspaceCanvas : public QWidget, public CanvasPort {
    Q_OBJECT
public:
    static constexpr int motionMs = 180;

    WorkspaceCanvas(WorkspaceController& controller, QWidget* parent = nullptr);
    ~WorkspaceCanvas() override;

    // Places everything again from the controller's layout (after a change, a scroll, a resize).
    void relayout();
    void setLook(const FrameLook& look);
    void setHints(const FrameHints& hints);
    void setBusy(bool busy);

    WindowFrame* frame(const QString& id) const { return m_frames.value(id); }
    QList<WindowFrame*> frames() const { return m_frames.values(); }
    // Whether a window is moving now.
    bool moving() const;
    // The scroll bar along the chain (shown when the chain is longer than the canvas).
    QScrollBar* scrollBar() const { return m_scrollBar; }

    // CanvasPort.
    bool attached() const override;
    double viewportExtent() const override;
    double offset() const override { return m_offset; }
    double maxOffset() const override { return m_geometry.maxOffset; }
    void animateTo(double target, std::function<void()> done) override;
    void jumpTo(double target) override;
    void stopScrolling() override;
    bool hasFrame(int slot) const override;
    void focusFrame(int slot) override;

    // The focused frame went away (closed, scrolled out of view): the screen puts the focus
    // where the user can go on.
    std::function<void()> onFocusLost;
    // Makes the content of a window as its frame is built; unset, frames show a placeholder.
    std::function<QWidget*(const QString& id, QWidget* parent)> paneFactory;

    // Drag and drop of a window by its header (also driven by tests).
    void dragMove(WindowFrame* dragged, const QPoint& global);
    void dragEnd(WindowFrame* dragged, const QPoint& global, bool cancelled);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Motion {
        int epoch = -1;
        QRectF from;
        QRectF to;
        QPointer<QVariantAnimation> animation;
        int probe = 0;
    };

    WindowFrame* makeFrame(const QString& id);
    void dropFrame(const QString& id);
    void place(WindowFrame* frame, const QRectF& target);
    Divider* divider(const QString& key);
    void setOffset(double offset);
    void onActiveChanged(int previous, int current);
    void onDockZones();
    WindowFrame* dropTarget(const QString& dragged, const QPoint& local) const;
    void retranslate();

    WorkspaceController& m_controller;
    QScrollBar* m_scrollBar = nullptr;
    QWidget* m_empty = nullptr;
    QLabel* m_emptyIcon = nullptr;
    QLabel* m_emptyTitle = nullptr;
    QLabel* m_emptyHint = nullptr;
    QLabel* m_ghost = nullptr;
    QHash<QString, WindowFrame*> m_frames;
    QHash<QString, Motion> m_motion;
    QHash<QString, Divider*> m_dividers;
    ChainGeometry m_geometry;
    double m_offset = 0;
    QVariantAnimation* m_scroll = nullptr;
    std::function<void()> m_scrollDone;
    QString m_dragged;
    FrameLook m_look;
    FrameHints m_hints;
    bool m_busy = false;
    bool m_laying = false;
};

} // namespace corvant
