#pragma once

#include "tiling/workspace/panes/Pane.h"

#include <QImage>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTimer;
class QToolButton;

namespace corvant {

class ScratchpadStore;

// A free text pad; its text is kept by the scratchpad store, written shortly after typing stops
// and when the pane goes.
class NotesPane : public Pane {
    Q_OBJECT
public:
    NotesPane(PaneHost& host, const QString& id, QWidget* parent = nullptr);
    ~NotesPane() override;
    QPlainTextEdit* editor() const { return m_editor; }
    // Writes a pending edit now.
    void flush();

protected:
    void render() override {}
    void busyChanged() override {}

private:
    ScratchpadStore& store() const;
    QPlainTextEdit* m_editor = nullptr;
    QTimer* m_save = nullptr;
};

// The picture area of a photo pane: the image fitted (whole or covering), zoomed and panned
// with the wheel, a drag and the keys + − 0 and the arrows.
class PhotoCanvas : public QWidget {
    Q_OBJECT
public:
    explicit PhotoCanvas(QWidget* parent = nullptr);
    void setImage(const QImage& image, bool fill, double zoom, QPointF pan);
    double zoom() const { return m_zoom; }
    QPointF pan() const { return m_pan; }
    void resetView();

signals:
    void viewChanged(double zoom, QPointF pan);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setView(double zoom, QPointF pan);
    QImage m_image;
    bool m_fill = false;
    double m_zoom = 1.0;
    QPointF m_pan;
    QPoint m_dragFrom;
};

// A reference picture: chosen with the system's picker, pasted or dropped. Files that are too
// large or not a readable image are refused with a banner; what was shown stays.
class PhotoPane : public Pane {
    Q_OBJECT
public:
    PhotoPane(PaneHost& host, const QString& id, QWidget* parent = nullptr);
    void choosePhoto();
    // What the picker, a paste or a drop hands over. Return whether the photo was taken.
    bool takeFile(const QString& path);
    bool takeImage(const QImage& image, const QString& name);
    bool takeBytes(const QByteArray& bytes, const QString& name);
    // The banner's text id, empty when no banner shows.
    QString errorText() const { return m_error; }
    bool loading() const { return m_loading; }
    PhotoCanvas* canvas() const { return m_canvas; }

protected:
    void render() override;
    void busyChanged() override {}
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    ScratchpadStore& store() const;
    bool accept(const struct PhotoLoad& load, const QString& name);
    void setError(const QString& id);
    void retranslate();

    bool m_loading = false;
    QString m_error;
    QWidget* m_empty = nullptr;
    QToolButton* m_choose = nullptr;
    QLabel* m_hint = nullptr;
    PhotoCanvas* m_canvas = nullptr;
    QWidget* m_bar = nullptr;
    QLabel* m_name = nullptr;
    QToolButton* m_replace = nullptr;
    QToolButton* m_fit = nullptr;
    QToolButton* m_reset = nullptr;
    QLabel* m_banner = nullptr;
    QProgressBar* m_progress = nullptr;
};

} // namespace corvant
