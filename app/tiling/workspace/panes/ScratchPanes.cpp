/*
 * Builds the two scratch panes on top of the scratchpad store reached through the pane host's
 * context. NotesPane copies the stored text into an editor, saves it through the store after a
 * pause in typing and on destruction, and records the scroll position. PhotoPane takes a picture
 * from the picker, a paste or a drop and runs it through PhotoLoad. It stores accepted pictures
 * and redraws from the stored pad in render; refusals only set an error banner. PhotoCanvas draws
 * the pad's picture and emits each zoom or pan change, which PhotoPane copies back into the pad.
 */
#include "tiling/workspace/panes/ScratchPanes.h"

#include "tiling/workspace/panes/PaneHost.h"
#include "tiling/workspace/panes/PaneTexts.h"
#include "tiling/workspace/panes/PhotoLoad.h"
#include "tiling/workspace/panes/ScratchpadStore.h"
#include "ui/async/Async.h"
#include "ui/theme/Icons.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Pickers.h"
#include "ui/widgets/Ui.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace corvant {

// ---- Notes -------------------------------------------------------------------------------------

NotesPane::NotesPane(PaneHost& host, const QString& id, QWidget* parent)
    : Pane(host, id, parent) {
    // The default locale at construction picks the caption and hint texts; they are set once here.
    const QLocale loc;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    QLabel* caption = ui::label(panes::text(u"notesCaption", loc), "muted", this);
    caption->setWordWrap(true);
    layout->addWidget(caption);
    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(QStringLiteral("notes-editor-") + id);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setPlaceholderText(panes::text(u"notesHint", loc));
    m_editor->setAccessibleName(panes::text(u"notesHint", loc));
    // Tab leaves the editor rather than typing a tab character.
    m_editor->setTabChangesFocus(true);
    layout->addWidget(m_editor, 1);

    const Scratchpad& pad = store().pad(id);
    m_editor->setPlainText(pad.text);
    // The scroll value is captured now and restored on the next event loop turn, once the editor
    // has laid out the text and the scroll bar has its range; set at once, it would be clamped to
    // the empty range.
    const int scroll = pad.notesScroll;
    QTimer::singleShot(0, this,
                       [this, scroll] { m_editor->verticalScrollBar()->setValue(scroll); });

    // Each text change restarts this single-shot timer, so the store is written 400 ms after the
    // last keystroke rather than on every one.
    m_save = new QTimer(this);
    m_save->setSingleShot(true);
    m_save->setInterval(400);
    connect(m_save, &QTimer::timeout, this, [this] { flush(); });
    connect(m_editor, &QPlainTextEdit::textChanged, m_save, qOverload<>(&QTimer::start));
    // The scroll position only updates the pad in memory; it reaches the file with the pad's next
    // write.
    connect(m_editor->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { store().pad(m_id).notesScroll = value; });
}

// Flushing here keeps an edit typed within the last 400 ms, which the pending timer would
// otherwise never write.
NotesPane::~NotesPane() {
    flush();
}

ScratchpadStore& NotesPane::store() const {
    return *m_host.context().scratchpads;
}

void NotesPane::flush() {
    // Stopping the timer first keeps a later timeout from writing again; an unchanged text skips
    // the store entirely.
    m_save->stop();
    ScratchpadStore& s = store();
    if (s.pad(m_id).text == m_editor->toPlainText())
        return;
    // A failed write is reported with the store's last error appended; the text stays in the
    // editor and in the pad.
    if (!s.setText(m_id, m_editor->toPlainText()))
        m_host.report(m_id, panes::text(u"scratchpadSaveFailed", QLocale()) + s.lastError());
}

// ---- Photo canvas ------------------------------------------------------------------------------

PhotoCanvas::PhotoCanvas(QWidget* parent)
    : QWidget(parent) {
    // Strong focus lets the canvas receive the zoom and pan keys; paintEvent draws a frame while
    // it has focus.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(80, 80);
}

void PhotoCanvas::setImage(const QImage& image, bool fill, double zoom, QPointF pan) {
    m_image = image;
    m_fill = fill;
    m_zoom = zoom;
    m_pan = pan;
    update();
}

void PhotoCanvas::resetView() {
    setView(1.0, {});
}

void PhotoCanvas::setView(double zoom, QPointF pan) {
    // Zoom stays within 1 to 16, and at exactly 1 the pan is dropped so an unzoomed picture is
    // always centred; every change, clamped or not, is emitted for the pane to store.
    m_zoom = std::clamp(zoom, 1.0, 16.0);
    m_pan = m_zoom == 1.0 ? QPointF() : pan;
    update();
    emit viewChanged(m_zoom, m_pan);
}

void PhotoCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::colors().surface);
    if (m_image.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Clipping keeps a zoomed or covering picture, larger than the widget, inside it.
    painter.setClipRect(rect());
    // The base scale fits the whole picture (smaller ratio) or covers the widget (larger ratio);
    // zoom multiplies it and the picture is centred, then shifted by pan. For a 400 × 300 widget
    // and an 800 × 400 picture, sx is 0.5 and sy 0.75: fitting draws 400 × 200 at (0, 50),
    // covering draws 600 × 300 at (−100, 0).
    const QSizeF area = size();
    const QSizeF picture = m_image.size();
    const double sx = area.width() / picture.width();
    const double sy = area.height() / picture.height();
    const double scale = (m_fill ? std::max(sx, sy) : std::min(sx, sy)) * m_zoom;
    const QSizeF drawn = picture * scale;
    const QPointF topLeft((area.width() - drawn.width()) / 2 + m_pan.x(),
                          (area.height() - drawn.height()) / 2 + m_pan.y());
    painter.drawImage(QRectF(topLeft, drawn), m_image);
    if (hasFocus()) {
        painter.setPen(QPen(Theme::colors().primary, 2));
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}

void PhotoCanvas::wheelEvent(QWheelEvent* event) {
    // Any upward wheel step zooms in by 1.25 and any other by 0.8, whatever the delta's size;
    // scaling pan by the same factor keeps the picture point at the widget's centre in place.
    const double factor = event->angleDelta().y() > 0 ? 1.25 : 0.8;
    setView(m_zoom * factor, m_pan * factor);
    event->accept();
}

void PhotoCanvas::mousePressEvent(QMouseEvent* event) {
    // The press point starts the drag; each move then adds the distance since the previous event.
    m_dragFrom = event->position().toPoint();
    setFocus(Qt::MouseFocusReason);
}

void PhotoCanvas::mouseMoveEvent(QMouseEvent* event) {
    // Dragging pans only when zoomed, since at zoom 1 setView would discard the pan anyway.
    if (!(event->buttons() & Qt::LeftButton) || m_zoom == 1.0)
        return;
    const QPoint at = event->position().toPoint();
    setView(m_zoom, m_pan + QPointF(at - m_dragFrom));
    m_dragFrom = at;
}

void PhotoCanvas::keyPressEvent(QKeyEvent* event) {
    constexpr double step = 40;
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        setView(m_zoom * 1.25, m_pan * 1.25);
        return;
    case Qt::Key_Minus:
        setView(m_zoom * 0.8, m_pan * 0.8);
        return;
    // 0 returns to zoom 1 with no pan.
    case Qt::Key_0:
        resetView();
        return;
    // Left and Up shift the picture right and down by 40 pixels, showing more of its left or top;
    // Right and Down do the reverse.
    case Qt::Key_Left:
        setView(m_zoom, m_pan + QPointF(step, 0));
        return;
    case Qt::Key_Right:
        setView(m_zoom, m_pan - QPointF(step, 0));
        return;
    case Qt::Key_Up:
        setView(m_zoom, m_pan + QPointF(0, step));
        return;
    case Qt::Key_Down:
        setView(m_zoom, m_pan - QPointF(0, step));
        return;
    default:
        // The base class ignores unhandled keys, so they propagate to the parent pane, where paste
        // is handled.
        QWidget::keyPressEvent(event);
    }
}

void PhotoCanvas::resizeEvent(QResizeEvent* event) {
    // The first resize has an invalid old size and keeps the restored zoom; any later real size
    // change resets zoom and pan, which also emits the reset for the pane to store.
    QWidget::resizeEvent(event);
    // A resized window starts unzoomed.
    if (event->oldSize().isValid() && event->oldSize() != event->size() && m_zoom != 1.0)
        resetView();
}

// ---- Photo pane --------------------------------------------------------------------------------

PhotoPane::PhotoPane(PaneHost& host, const QString& id, QWidget* parent)
    : Pane(host, id, parent) {
    // Accepting drops lets image data or a file be dropped onto the pane.
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);

    m_progress = new QProgressBar(this);
    // A 0 to 0 range turns the bar into a busy indicator; render shows it only while a picked file
    // loads.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(4);
    m_progress->hide();
    layout->addWidget(m_progress);

    m_banner = ui::label({}, "error", this);
    m_banner->setObjectName(QStringLiteral("photo-error-") + id);
    m_banner->setWordWrap(true);
    m_banner->hide();
    layout->addWidget(m_banner);

    // This empty state, with the choose button and hint, shows when the pad has no photo; render
    // toggles it against the canvas and bar.
    m_empty = new QWidget(this);
    auto* empty = new QVBoxLayout(m_empty);
    empty->addStretch(1);
    m_choose = new QToolButton(m_empty);
    m_choose->setObjectName(QStringLiteral("photo-choose-") + id);
    m_choose->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_choose->setProperty("kind", QStringLiteral("tonal"));
    m_choose->setIcon(icons::icon(QStringLiteral("image"), 20, Theme::colors().primary));
    empty->addWidget(m_choose, 0, Qt::AlignHCenter);
    m_hint = ui::label({}, "muted", m_empty);
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    empty->addWidget(m_hint);
    empty->addStretch(1);
    layout->addWidget(m_empty, 1);

    m_canvas = new PhotoCanvas(this);
    m_canvas->setObjectName(QStringLiteral("photo-image-") + id);
    layout->addWidget(m_canvas, 1);

    m_bar = new QWidget(this);
    auto* bar = new QHBoxLayout(m_bar);
    bar->setContentsMargins(0, 0, 0, 0);
    m_name = ui::label({}, "muted", m_bar);
    bar->addWidget(m_name, 1);
    const auto iconButton = [&](const QString& name, const QString& icon) {
        auto* button = new QToolButton(m_bar);
        button->setObjectName(name + QLatin1Char('-') + id);
        button->setProperty("kind", QStringLiteral("icon"));
        button->setIcon(icons::icon(icon, 20, Theme::colors().onSurfaceVariant));
        button->setIconSize(QSize(20, 20));
        bar->addWidget(button);
        return button;
    };
    m_replace = iconButton(QStringLiteral("photo-replace"), QStringLiteral("image"));
    m_fit = iconButton(QStringLiteral("photo-fit"), QStringLiteral("open_in_full"));
    m_reset = iconButton(QStringLiteral("photo-reset"), QStringLiteral("restart_alt"));
    layout->addWidget(m_bar);

    connect(m_choose, &QToolButton::clicked, this, &PhotoPane::choosePhoto);
    connect(m_replace, &QToolButton::clicked, this, &PhotoPane::choosePhoto);
    // Toggling fill goes through the store, which also resets zoom and pan and writes the pad;
    // render then redraws in the new mode.
    connect(m_fit, &QToolButton::clicked, this, [this] {
        store().setFill(m_id, !store().pad(m_id).fill);
        render();
    });
    connect(m_reset, &QToolButton::clicked, this, [this] { m_canvas->resetView(); });
    // Zoom and pan are kept in the pad in memory, so a later render redraws with the current view.
    connect(m_canvas, &PhotoCanvas::viewChanged, this, [this](double zoom, QPointF pan) {
        Scratchpad& pad = store().pad(m_id);
        pad.zoom = zoom;
        pad.pan = pan;
    });
    retranslate();
}

ScratchpadStore& PhotoPane::store() const {
    return *m_host.context().scratchpads;
}

void PhotoPane::retranslate() {
    // Texts use the widget's own locale, so a LocaleChange through changeEvent updates them.
    const QLocale loc = locale();
    m_choose->setText(panes::text(u"choosePhoto", loc));
    m_choose->setAccessibleName(panes::text(u"choosePhoto", loc));
    m_hint->setText(panes::text(u"photoPasteHint", loc));
    const auto name = [](QToolButton* button, const QString& text) {
        button->setAccessibleName(text);
        button->setToolTip(ui::plainToolTip(text));
    };
    name(m_replace, panes::text(u"replacePhoto", loc));
    // The fit button's label depends on the stored fill flag, so it is refreshed whenever render
    // runs.
    name(m_fit, panes::text(store().pad(m_id).fill ? u"showEntire" : u"fillWindow", loc));
    name(m_reset, panes::text(u"resetZoom", loc));
    m_canvas->setAccessibleName(panes::text(u"photo", loc));
    // A showing banner is rewritten in the new language from its stored text id.
    if (!m_error.isEmpty())
        m_banner->setText(panes::text(m_error, loc));
}

void PhotoPane::render() {
    const Scratchpad& pad = store().pad(m_id);
    // Visibility follows the stored photo, not the last load, so a refused load keeps the previous
    // picture on screen.
    const bool has = !pad.photo.isNull();
    m_empty->setVisible(!has);
    m_canvas->setVisible(has);
    m_bar->setVisible(has);
    // While a pick is loading, both choose buttons are disabled and the progress bar shows.
    m_choose->setEnabled(!m_loading);
    m_replace->setEnabled(!m_loading);
    m_progress->setVisible(m_loading);
    m_canvas->setImage(pad.photo, pad.fill, pad.zoom, pad.pan);
    m_name->setText(pad.photoName);
    m_fit->setIcon(
        icons::icon(pad.fill ? QStringLiteral("close_fullscreen") : QStringLiteral("open_in_full"),
                    20, Theme::colors().onSurfaceVariant));
    // Called last, because the fit button's label depends on the fill state just drawn.
    retranslate();
}

// An empty id hides the banner without a report; otherwise the banner uses the pane's locale and
// the host gets the text in the default locale.
void PhotoPane::setError(const QString& id) {
    m_error = id;
    m_banner->setVisible(!id.isEmpty());
    if (id.isEmpty())
        return;
    m_banner->setText(panes::text(id, locale()));
    m_host.report(m_id, panes::text(id, QLocale()));
}

bool PhotoPane::accept(const PhotoLoad& load, const QString& name) {
    // A refused load shows its banner, leaves the store untouched and returns false.
    if (!load.ok()) {
        setError(load.error);
        render();
        return false;
    }
    setError({});
    // A failed save is reported but still counts as taken: the pad in memory already holds the
    // photo, so render shows it.
    if (!store().setPhoto(m_id, load.image, name))
        m_host.report(m_id, panes::text(u"scratchpadSaveFailed", QLocale()) + store().lastError());
    render();
    return true;
}

bool PhotoPane::takeFile(const QString& path) {
    return accept(PhotoLoad::fromFile(path), QFileInfo(path).fileName());
}

bool PhotoPane::takeImage(const QImage& image, const QString& name) {
    return accept(PhotoLoad::fromImage(image), name);
}

bool PhotoPane::takeBytes(const QByteArray& bytes, const QString& name) {
    return accept(PhotoLoad::fromBytes(bytes), name);
}

void PhotoPane::choosePhoto() {
    Pickers* pickers = m_host.context().pickers;
    // m_loading keeps a second picker from opening while one is pending; without a picker in the
    // context the call does nothing.
    if (m_loading || !pickers)
        return;
    m_loading = true;
    setError({});
    render();
    // The picker answers later; the guarded pointer lets the callback tell that the pane was
    // destroyed in the meantime.
    QPointer<PhotoPane> self(this);
    pickers->openFile(window(), {{panes::text(u"images", locale()), PhotoLoad::extensions()}},
                      [self](PickResult result) {
                          if (!self)
                              return;
                          // No path means the pick was cancelled or failed; only a failure, marked
                          // by an error text, shows a banner.
                          if (!result.path) {
                              self->m_loading = false;
                              if (!result.error.isEmpty())
                                  self->setError(QStringLiteral("photoError"));
                              self->render();
                              return;
                          }
                          const QString path = *result.path;
                          // Decoding runs in the background with the pane as context, and the pane
                          // stays in loading state until the result arrives.
                          runInBackground<PhotoLoad>(
                              self, [path] { return PhotoLoad::fromFile(path); },
                              [self, path](Outcome<PhotoLoad> outcome) {
                                  self->m_loading = false;
                                  // A failed task yields a default PhotoLoad, which has no error
                                  // and would pass as ok; setting photoError makes accept refuse
                                  // it.
                                  PhotoLoad load = outcome.value.value_or(PhotoLoad{});
                                  if (!outcome.ok())
                                      load.error = QStringLiteral("photoError");
                                  self->accept(load, QFileInfo(path).fileName());
                              });
                      });
}

void PhotoPane::keyPressEvent(QKeyEvent* event) {
    // Paste prefers clipboard image data, taken without a name, over a local file URL. Only the
    // first URL is tried, and the event is consumed even when the clipboard holds neither.
    if (event->matches(QKeySequence::Paste)) {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (data && data->hasImage())
            takeImage(qvariant_cast<QImage>(data->imageData()), {});
        else if (data && data->hasUrls() && data->urls().first().isLocalFile())
            takeFile(data->urls().first().toLocalFile());
        event->accept();
        return;
    }
    Pane::keyPressEvent(event);
}

void PhotoPane::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* data = event->mimeData();
    // Only the first URL is checked and it must be a local file; anything else leaves the drag
    // refused.
    if (data->hasImage() || (data->hasUrls() && data->urls().first().isLocalFile()))
        event->acceptProposedAction();
}

void PhotoPane::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    // A drop prefers the local file to image data, the reverse of paste, so the file's name is
    // kept and its bytes go through PhotoLoad's checks.
    if (data->hasUrls() && data->urls().first().isLocalFile())
        takeFile(data->urls().first().toLocalFile());
    else if (data->hasImage())
        takeImage(qvariant_cast<QImage>(data->imageData()), {});
    event->acceptProposedAction();
}

void PhotoPane::changeEvent(QEvent* event) {
    // A locale change redoes the texts before the base class handles the event.
    if (event->type() == QEvent::LocaleChange)
        retranslate();
    Pane::changeEvent(event);
}

} // namespace corvant
