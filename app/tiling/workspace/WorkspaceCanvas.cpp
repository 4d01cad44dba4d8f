/*
 * Lays the controller's tiling layout out as a scrollable chain of window frames and divider
 * bands, rebuilt on layoutChanged, on resize and whenever the offset changes. relayout asks
 * layoutChain for pieces, reuses frames by window id and dividers by key, creates missing ones and
 * deletes those no longer produced. Frame moves animate from origins the controller supplies for
 * each motion epoch, and each frame registers a probe the controller can read its geometry
 * through. One offset along the chain is fed by the scroll bar, the wheel, animateTo and jumpTo.
 * Dragging a frame's title shows a card, sets dock zones through the controller and ends in drop.
 */
#include "tiling/workspace/WorkspaceCanvas.h"

#include "tiling/workspace/Divider.h"
#include "tiling/workspace/MotionPolicy.h"
#include "tiling/workspace/WorkspaceController.h"
#include "tiling/workspace/WorkspaceTexts.h"
#include "ui/theme/Icons.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Ui.h"

#include <QApplication>
#include <QEasingCurve>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace corvant {

namespace {

// Width of the scroll bar, taken from the cross side of the canvas when the chain overflows.
constexpr int scrollBarThickness = 12;

// Eases out: t = 0.5 gives 1 − 0.125 = 0.875, so most of a move happens early.
double easeOutCubic(double t) {
    const double u = 1 - t;
    return 1 - u * u * u;
}

// Blends position and size linearly; t = 0 gives a and t = 1 gives b.
QRectF lerp(const QRectF& a, const QRectF& b, double t) {
    return QRectF(a.left() + (b.left() - a.left()) * t, a.top() + (b.top() - a.top()) * t,
                  a.width() + (b.width() - a.width()) * t,
                  a.height() + (b.height() - a.height()) * t);
}

// Whether a window really moved or changed size (by half a pixel or more).
bool moved(const QRectF& from, const QRectF& to) {
    // A shift from (0, 0) to (0.3, 0.3) is about 0.42 px and counts as no move, so no animation
    // starts.
    return QLineF(from.topLeft(), to.topLeft()).length() >= 0.5 ||
           std::abs(from.width() - to.width()) >= 0.5 ||
           std::abs(from.height() - to.height()) >= 0.5;
}

} // namespace

WorkspaceCanvas::WorkspaceCanvas(WorkspaceController& controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller) {
    setObjectName(QStringLiteral("tiling-chain"));
    setFocusPolicy(Qt::ClickFocus);

    m_scrollBar = new QScrollBar(Qt::Horizontal, this);
    m_scrollBar->setObjectName(QStringLiteral("tiling-chain-scroll"));
    // Hidden until relayout finds the chain longer than the canvas.
    m_scrollBar->hide();
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        // relayout sets the bar's value itself while m_laying is set; those changes must not feed
        // back into setOffset.
        if (m_laying)
            return;
        // A user drag of the bar cancels any scroll the controller has pending, then moves the
        // offset directly.
        m_controller.cancelPendingScroll();
        setOffset(value);
    });

    m_empty = new QWidget(this);
    m_empty->setObjectName(QStringLiteral("tiling-empty"));
    auto* emptyLayout = new QVBoxLayout(m_empty);
    emptyLayout->addStretch(1);
    m_emptyIcon = new QLabel(m_empty);
    m_emptyIcon->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(m_emptyIcon);
    m_emptyTitle = ui::label({}, "title", m_empty);
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(m_emptyTitle);
    m_emptyHint = ui::label({}, nullptr, m_empty);
    m_emptyHint->setAlignment(Qt::AlignCenter);
    m_emptyHint->setWordWrap(true);
    emptyLayout->addWidget(m_emptyHint);
    emptyLayout->addStretch(1);

    // The single offset animation, reused by animateTo.
    m_scroll = new QVariantAnimation(this);
    m_scroll->setDuration(motionMs);
    m_scroll->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setOffset(value.toDouble()); });
    connect(m_scroll, &QVariantAnimation::finished, this, [this] {
        // On finish the end value is applied exactly, then the callback is taken out before it
        // runs, so a callback that starts a new animateTo keeps its own callback.
        setOffset(m_scroll->endValue().toDouble());
        if (auto done = std::exchange(m_scrollDone, nullptr))
            done();
    });

    // layoutChanged rebuilds everything; active and dock-zone changes only update existing frames.
    connect(&m_controller, &WorkspaceController::layoutChanged, this, &WorkspaceCanvas::relayout);
    connect(&m_controller, &WorkspaceController::activeChanged, this,
            &WorkspaceCanvas::onActiveChanged);
    connect(&m_controller, &WorkspaceController::dockZonesChanged, this,
            &WorkspaceCanvas::onDockZones);
    // Registers the canvas with the controller; the destructor clears it again.
    m_controller.setCanvas(this);
    retranslate();
}

WorkspaceCanvas::~WorkspaceCanvas() {
    // Clears the canvas and every probe this canvas registered from the controller.
    m_controller.setCanvas(nullptr);
    for (auto it = m_motion.cbegin(); it != m_motion.cend(); ++it)
        m_controller.unregisterProbe(it.key(), it->probe);
}

// ---- Layout ------------------------------------------------------------------------------------

void WorkspaceCanvas::relayout() {
    // Guards re-entry: setOffset and the scroll bar can call back here while a layout runs.
    if (m_laying)
        return;
    m_laying = true;
    const TilingLayout& layout = m_controller.layout();
    const bool rows = layout.rows();
    const bool anyWindow = !layout.occupied().isEmpty();
    // The empty-state widget covers the whole canvas and shows only when no slot is occupied.
    m_empty->setVisible(anyWindow ? false : true);
    m_empty->setGeometry(rect());

    ChainGeometry geometry;
    if (anyWindow) {
        const double extent = m_controller.groupExtent();
        // First pass at full size; if it overflows, a second pass lays out on the size left beside
        // the scroll bar, which takes room from the cross side.
        geometry = layoutChain(layout, QSizeF(size()), extent, m_offset, m_controller.maximized());
        // A chain longer than the canvas gets a scroll bar at its far side.
        if (geometry.maxOffset > 0) {
            const QSizeF inner = rows ? QSizeF(width() - scrollBarThickness, height())
                                      : QSizeF(width(), height() - scrollBarThickness);
            geometry = layoutChain(layout, inner, extent, m_offset, m_controller.maximized());
        }
    }
    m_geometry = geometry;
    // Clamped after both passes, since the new maxOffset can be smaller than the old offset.
    m_offset = std::clamp(m_offset, 0.0, geometry.maxOffset);

    const bool bar = geometry.maxOffset > 0;
    m_scrollBar->setVisible(bar);
    if (bar) {
        m_scrollBar->setOrientation(rows ? Qt::Vertical : Qt::Horizontal);
        m_scrollBar->setGeometry(
            rows ? QRect(width() - scrollBarThickness, 0, scrollBarThickness, height())
                 : QRect(0, height() - scrollBarThickness, width(), scrollBarThickness));
        // The range is maxOffset rounded up, so 812.3 gives 0 to 813 and the bar reaches the very
        // end.
        m_scrollBar->setRange(0, static_cast<int>(std::ceil(geometry.maxOffset)));
        // One page is one canvas length along the chain.
        m_scrollBar->setPageStep(static_cast<int>(viewportExtent()));
        m_scrollBar->setSingleStep(40);
        m_scrollBar->setValue(static_cast<int>(std::lround(m_offset)));
        m_scrollBar->raise();
    }

    QSet<QString> shown;
    QSet<QString> usedDividers;
    const std::optional<int> maximized = m_controller.maximized();
    // Length across the chain, less the bar when shown; section dividers divide this minus one
    // divider's thickness.
    const double across =
        rows ? width() - (bar ? scrollBarThickness : 0) : height() - (bar ? scrollBarThickness : 0);
    for (const ChainPiece& piece : geometry.pieces) {
        if (piece.kind == ChainPiece::Kind::Window) {
            const QString id = layout.at(piece.slot);
            WindowFrame* frame = m_frames.value(id);
            // Frames are reused by id across relayouts, so a window keeps its widget and state
            // when its slot changes.
            if (!frame)
                frame = makeFrame(id);
            frame->setPlace(piece.slot, maximized.has_value(), layout.joined().at(piece.group),
                            rows);
            frame->setActive(piece.slot == m_controller.active());
            frame->setDockZone(m_controller.dockZone(piece.slot));
            // place chooses between jumping to the target and animating towards it.
            place(frame, piece.rect);
            frame->show();
            shown.insert(id);
            continue;
        }
        // Every other piece is a divider, keyed by kind and group index, such as "groups-2" or
        // "sections-0", and reused by that key.
        const bool between = piece.kind == ChainPiece::Kind::GroupDivider;
        const QString key = (between ? QStringLiteral("groups-") : QStringLiteral("sections-")) +
                            QString::number(piece.group);
        Divider* band = divider(key);
        usedDividers.insert(key);
        // Between groups in columns and between sections in rows the band divides widths.
        const bool widths = between != rows;
        band->setAcross(widths);
        band->setAccessibleName(
            workspace::text(widths ? u"columnWidths" : u"windowHeights", locale()));
        const int group = piece.group;
        if (between) {
            // The band between groups shows the horizontal ratio and divides the whole viewport
            // length; drags and key steps go to the controller's horizontal setters.
            band->showRatio(layout.horizontal());
            band->setDividedExtent(viewportExtent());
            band->onDrag = [this](double ratio) { m_controller.dragHorizontal(ratio); };
            band->onStep = [this](double delta) { m_controller.stepHorizontal(delta); };
        } else {
            // A section band shows its own group's vertical ratio; the callbacks capture the group
            // index as it is in this pass.
            band->showRatio(layout.vertical().at(group));
            band->setDividedExtent(across - ChainGeometry::dividerExtent);
            band->onDrag = [this, group](double ratio) { m_controller.dragVertical(group, ratio); };
            band->onStep = [this, group](double delta) { m_controller.stepVertical(group, delta); };
        }
        // Callbacks are set again on every relayout, so they always carry the current group.
        band->onDragEnd = [this] { m_controller.finishDrag(); };
        band->setColor(m_look.border);
        band->setGeometry(piece.rect.toRect());
        band->show();
    }

    // Frames not produced by this pass are dropped; keys() returns a copy, so dropFrame can remove
    // entries during the loop.
    for (const QString& id : m_frames.keys()) {
        if (!shown.contains(id))
            dropFrame(id);
    }
    // Bands not used in this pass are hidden, scheduled for deletion and removed from the map.
    for (auto it = m_dividers.begin(); it != m_dividers.end();) {
        if (usedDividers.contains(it.key())) {
            ++it;
            continue;
        }
        (*it)->hide();
        (*it)->deleteLater();
        it = m_dividers.erase(it);
    }
    // The drag card stays above frames shown in this pass.
    if (m_ghost)
        m_ghost->raise();
    m_laying = false;
}

WindowFrame* WorkspaceCanvas::makeFrame(const QString& id) {
    // A new frame gets the current look, hints and busy state so it matches the others; its pane
    // comes from paneFactory when one is set.
    auto* frame = new WindowFrame(m_controller, id, this);
    frame->setLook(m_look);
    frame->setHints(m_hints);
    frame->setBusy(m_busy);
    if (paneFactory)
        frame->setPane(paneFactory(id, frame));
    frame->onDragMove = [this](WindowFrame* dragged, const QPoint& global) {
        dragMove(dragged, global);
    };
    frame->onDragEnd = [this](WindowFrame* dragged, const QPoint& global, bool cancelled) {
        dragEnd(dragged, global, cancelled);
    };
    m_frames.insert(id, frame);
    Motion& motion = m_motion[id];
    // A window just built has no old place: it appears where it belongs.
    motion.epoch = m_controller.motionEpoch();
    // The probe reports the frame's geometry through a guarded pointer, or nothing once the frame
    // is hidden or deleted.
    QPointer<WindowFrame> guard(frame);
    motion.probe = m_controller.registerProbe(id, [guard]() -> std::optional<QRectF> {
        if (!guard || guard->isHidden())
            return std::nullopt;
        return QRectF(guard->geometry());
    });
    return frame;
}

void WorkspaceCanvas::dropFrame(const QString& id) {
    WindowFrame* frame = m_frames.take(id);
    // The probe is unregistered and any motion stopped; the motion animation is a child of the
    // frame and goes with it.
    const Motion motion = m_motion.take(id);
    m_controller.unregisterProbe(id, motion.probe);
    if (motion.animation)
        motion.animation->stop();
    // A window scrolled out of view lets go of its cached loads; its selections stay.
    if (m_controller.memories().contains(id))
        m_controller.memory(id).release();
    // The window's focus child, also while a dialog over it has the keyboard.
    QWidget* focused = window()->focusWidget();
    // If focus was inside the frame it moves to the canvas first; onFocusLost runs on the next
    // event-loop turn and only if the canvas still has focus then, so focus set elsewhere
    // meanwhile wins.
    if (focused && (focused == frame || frame->isAncestorOf(focused))) {
        setFocus(Qt::OtherFocusReason);
        if (onFocusLost)
            QTimer::singleShot(0, this, [this] {
                if (window()->focusWidget() == this && onFocusLost)
                    onFocusLost();
            });
    }
    // Hidden at once and deleted when control returns to the event loop.
    frame->hide();
    frame->deleteLater();
}

void WorkspaceCanvas::place(WindowFrame* frame, const QRectF& target) {
    // A frame animates at most once per motion epoch: the first call after the epoch moves on may
    // start a motion from the controller's origin, and later calls in the same epoch either
    // retarget a running motion or set the geometry at once.
    Motion& motion = m_motion[frame->id()];
    const int epoch = m_controller.motionEpoch();
    if (motion.epoch != epoch) {
        motion.epoch = epoch;
        const auto origin = m_controller.motionOrigins().constFind(frame->id());
        // Animates only when an origin exists for the id, motion is allowed, the target has a size
        // and the move is half a pixel or more.
        const bool animate = origin != m_controller.motionOrigins().cend() && motionAllowed() &&
                             !target.isEmpty() && moved(*origin, target);
        if (!animate) {
            if (motion.animation)
                motion.animation->stop();
        } else {
            motion.from = *origin;
            motion.to = target;
            // The animation is made once per frame and reused; its handlers look m_motion up by
            // id, so they see from and to as later changed.
            if (!motion.animation) {
                auto* animation = new QVariantAnimation(frame);
                animation->setDuration(motionMs);
                animation->setStartValue(0.0);
                animation->setEndValue(1.0);
                QPointer<WindowFrame> guard(frame);
                const QString id = frame->id();
                connect(animation, &QVariantAnimation::valueChanged, frame,
                        [this, guard, id](const QVariant& value) {
                            const Motion& m = m_motion[id];
                            if (guard)
                                guard->setGeometry(
                                    lerp(m.from, m.to, easeOutCubic(value.toDouble())).toRect());
                        });
                connect(animation, &QVariantAnimation::finished, frame, [this, guard, id] {
                    if (!guard)
                        return;
                    guard->setGeometry(m_motion[id].to.toRect());
                    guard->setAttribute(Qt::WA_TransparentForMouseEvents, false);
                });
                // A motion stopped early, by a new epoch or by dropFrame, also gives the frame its
                // mouse input back.
                connect(animation, &QVariantAnimation::stateChanged, frame,
                        [guard](QAbstractAnimation::State state) {
                            if (guard && state == QAbstractAnimation::Stopped)
                                guard->setAttribute(Qt::WA_TransparentForMouseEvents, false);
                        });
                motion.animation = animation;
            }
            // Stopped before restarting, so each motion runs again from 0.
            motion.animation->stop();
            // Clicks during the motion do not reach the moving window.
            frame->setAttribute(Qt::WA_TransparentForMouseEvents, true);
            // The first frame painted shows the window still at its old place.
            frame->setGeometry(motion.from.toRect());
            motion.animation->start();
            return;
        }
    }
    // Within an epoch, a running motion keeps going and only its end moves; otherwise the frame
    // jumps straight to the target.
    if (motion.animation && motion.animation->state() == QAbstractAnimation::Running) {
        motion.to = target; // a scroll or resize during the motion moves its end
        return;
    }
    frame->setGeometry(target.toRect());
}

Divider* WorkspaceCanvas::divider(const QString& key) {
    // Finds or makes the band for a key; relayout sets its callbacks, colour and place.
    Divider* band = m_dividers.value(key);
    if (!band) {
        band = new Divider(this);
        band->setObjectName(QStringLiteral("divider-") + key);
        m_dividers.insert(key, band);
    }
    return band;
}

bool WorkspaceCanvas::moving() const {
    // True while any frame's motion runs; the offset animation is not counted.
    return std::any_of(m_motion.cbegin(), m_motion.cend(), [](const Motion& motion) {
        return motion.animation && motion.animation->state() == QAbstractAnimation::Running;
    });
}

void WorkspaceCanvas::setLook(const FrameLook& look) {
    m_look = look;
    for (WindowFrame* frame : std::as_const(m_frames))
        frame->setLook(look);
    for (Divider* band : std::as_const(m_dividers))
        band->setColor(look.border);
    // The empty-state icon and texts use plain white or black by the theme's darkness, not the
    // look's colours.
    const QColor text = Theme::colors().dark ? QColor(Qt::white) : QColor(Qt::black);
    m_emptyIcon->setPixmap(icons::pixmap(u"dashboard", 42, text, devicePixelRatioF()));
    for (QLabel* label : {m_emptyTitle, m_emptyHint}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, text);
        // The colour is set through both the palette and a style sheet.
        label->setPalette(palette);
        label->setStyleSheet(QStringLiteral("color: ") + Theme::css(text) + u';');
    }
}

void WorkspaceCanvas::setHints(const FrameHints& hints) {
    m_hints = hints;
    for (WindowFrame* frame : std::as_const(m_frames))
        frame->setHints(hints);
}

void WorkspaceCanvas::setBusy(bool busy) {
    // Stored so frames made later start with the same busy state.
    m_busy = busy;
    for (WindowFrame* frame : std::as_const(m_frames))
        frame->setBusy(busy);
}

void WorkspaceCanvas::retranslate() {
    const QLocale loc = locale();
    setAccessibleName(workspace::text(u"canvas", loc));
    m_emptyTitle->setText(workspace::text(u"emptyTitle", loc));
    m_emptyHint->setText(workspace::text(u"emptyHint", loc));
    // Each existing divider is renamed by its stored direction.
    for (auto it = m_dividers.cbegin(); it != m_dividers.cend(); ++it) {
        const bool widths = (*it)->across();
        (*it)->setAccessibleName(workspace::text(widths ? u"columnWidths" : u"windowHeights", loc));
    }
}

void WorkspaceCanvas::onActiveChanged(int previous, int current) {
    const TilingLayout& layout = m_controller.layout();
    // Only the two frames involved change; either may have no frame when its window is out of
    // view.
    if (WindowFrame* before = m_frames.value(layout.at(previous)))
        before->setActive(false);
    if (WindowFrame* now = m_frames.value(layout.at(current)))
        now->setActive(true);
}

void WorkspaceCanvas::onDockZones() {
    // Every frame reads its zone again by its current slot.
    for (WindowFrame* frame : std::as_const(m_frames))
        frame->setDockZone(m_controller.dockZone(frame->slot()));
}

// ---- Scrolling ---------------------------------------------------------------------------------

bool WorkspaceCanvas::attached() const {
    // Only a shown canvas with a non-zero size has usable geometry.
    return isVisible() && width() > 0 && height() > 0;
}

double WorkspaceCanvas::viewportExtent() const {
    // Canvas length along the chain: the height in rows, the width in columns.
    return m_controller.layout().rows() ? height() : width();
}

void WorkspaceCanvas::setOffset(double offset) {
    // Clamped to the last layout's range, so with maxOffset 300 a request for 350 gives 300;
    // changes under 0.01 px skip the relayout.
    const double clamped = std::clamp(offset, 0.0, m_geometry.maxOffset);
    if (std::abs(clamped - m_offset) < 0.01)
        return;
    m_offset = clamped;
    relayout();
}

void WorkspaceCanvas::animateTo(double target, std::function<void()> done) {
    // Replaces any running scroll and drops its callback uncalled; the new scroll starts from the
    // current offset.
    m_scroll->stop();
    m_scrollDone = std::move(done);
    m_scroll->setStartValue(m_offset);
    m_scroll->setEndValue(target);
    m_scroll->start();
}

void WorkspaceCanvas::jumpTo(double target) {
    // Jumps at once; a pending callback is dropped uncalled.
    m_scroll->stop();
    m_scrollDone = nullptr;
    setOffset(target);
}

void WorkspaceCanvas::stopScrolling() {
    m_scroll->stop();
    m_scrollDone = nullptr;
}

bool WorkspaceCanvas::hasFrame(int slot) const {
    // True when the window in that slot had a frame at the last relayout.
    return m_frames.contains(m_controller.layout().at(slot));
}

void WorkspaceCanvas::focusFrame(int slot) {
    if (WindowFrame* frame = m_frames.value(m_controller.layout().at(slot)))
        frame->setFocus(Qt::OtherFocusReason);
}

void WorkspaceCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void WorkspaceCanvas::wheelEvent(QWheelEvent* event) {
    // The user's own scrolling wins over a running reveal or pan.
    m_controller.cancelPendingScroll();
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    const bool rows = m_controller.layout().rows();
    double delta = 0;
    // Pixel deltas are used as they are; wheel angles give 80 px per 120-unit notch, so one notch
    // with angle.y = −120 adds 80 to the offset. In columns a horizontal delta wins, else the
    // vertical one scrolls sideways.
    if (!pixels.isNull())
        delta = rows ? pixels.y() : (pixels.x() != 0 ? pixels.x() : pixels.y());
    else
        delta = (rows ? angle.y() : (angle.x() != 0 ? angle.x() : angle.y())) / 120.0 * 80;
    setOffset(m_offset - delta);
    event->accept();
}

void WorkspaceCanvas::mousePressEvent(QMouseEvent* event) {
    // A press on the canvas also cancels a pending scroll.
    m_controller.cancelPendingScroll();
    QWidget::mousePressEvent(event);
}

bool WorkspaceCanvas::event(QEvent* event) {
    // A trackpad gesture starting on the canvas stops a running reveal too.
    if (event->type() == QEvent::NativeGesture || event->type() == QEvent::Gesture)
        m_controller.cancelPendingScroll();
    return QWidget::event(event);
}

void WorkspaceCanvas::changeEvent(QEvent* event) {
    // A locale change rewords the canvas texts and divider names.
    if (event->type() == QEvent::LocaleChange)
        retranslate();
    QWidget::changeEvent(event);
}

// ---- Dragging ----------------------------------------------------------------------------------

WindowFrame* WorkspaceCanvas::dropTarget(const QString& dragged, const QPoint& local) const {
    // Returns the first visible frame other than the dragged one whose geometry holds the point,
    // and none when the dragged id is not valid.
    for (WindowFrame* frame : m_frames) {
        if (frame->id() != dragged && frame->isVisible() && frame->geometry().contains(local) &&
            TilingLayout::isValidId(dragged))
            return frame;
    }
    return nullptr;
}

void WorkspaceCanvas::dragMove(WindowFrame* dragged, const QPoint& global) {
    // The first move of a drag, or a move from another window, dims that frame and sets up the
    // card; later moves only move the card and zones.
    if (m_dragged != dragged->id()) {
        m_dragged = dragged->id();
        dragged->setDragged(true);
        // The dragged image: a card with the title, under the pointer.
        if (!m_ghost) {
            m_ghost = new QLabel(this);
            m_ghost->setObjectName(QStringLiteral("tiling-drag-card"));
            m_ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_ghost->setTextFormat(Qt::PlainText);
        }
        const ThemeColors& colors = Theme::colors();
        // The card's style is rebuilt at each drag start, so it follows the theme's current
        // colours.
        m_ghost->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border: 1px "
                                              "solid %3; border-radius: 8px; padding: 10px 16px; "
                                              "font-weight: 600; }")
                                   .arg(Theme::css(colors.surfaceContainerHighest),
                                        Theme::css(colors.onSurface), Theme::css(colors.outline)));
        m_ghost->setText(workspace::headerLabel(dragged->id(), locale()));
        m_ghost->adjustSize();
        m_ghost->show();
    }
    const QPoint local = mapFromGlobal(global);
    // The card is centred on the pointer.
    m_ghost->move(local - QPoint(m_ghost->width() / 2, m_ghost->height() / 2));
    m_ghost->raise();
    WindowFrame* target = dropTarget(m_dragged, local);
    // Every frame but the target loses its zone, so at most one shows a preview.
    for (WindowFrame* frame : std::as_const(m_frames)) {
        if (frame != target)
            m_controller.setDockZone(frame->slot(), {});
    }
    if (target) {
        // The zone comes from where the pointer lies within the target's rectangle and the layout
        // direction.
        m_controller.setDockZone(
            target->slot(),
            dockZoneAt(QRectF(target->geometry()), QPointF(local), m_controller.layout().rows()));
    }
}

void WorkspaceCanvas::dragEnd(WindowFrame* dragged, const QPoint& global, bool cancelled) {
    const QString id = dragged->id();
    dragged->setDragged(false);
    if (m_ghost)
        m_ghost->hide();
    m_dragged.clear();
    // A cancelled drag, or one released over no frame, clears every zone and drops nothing;
    // otherwise the controller drops the id on the target's slot.
    WindowFrame* target = cancelled ? nullptr : dropTarget(id, mapFromGlobal(global));
    if (!target) {
        for (WindowFrame* frame : std::as_const(m_frames))
            m_controller.setDockZone(frame->slot(), {});
        return;
    }
    m_controller.drop(id, target->slot());
}

} // namespace corvant
