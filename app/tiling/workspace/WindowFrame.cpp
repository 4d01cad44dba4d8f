/*
 * Builds each tool window's frame: a header with a drag title and five action buttons over a
 * placeholder body, which setPane later swaps for the tool's own pane. Presses and focus-ins on
 * the frame, its header and body children and the pane all call the controller's activate with
 * m_slot, so setPlace must keep m_slot current. DragHandle turns header presses into the
 * onDragMove and onDragEnd callbacks the canvas sets on the frame. The canvas answers with
 * setDockZone, which shows DockPreview and recolours the border. retranslate rebuilds every text
 * and tooltip from the id, the locale, the hints and the controller's maximize state.
 */
#include "tiling/workspace/WindowFrame.h"

#include "tiling/model/TilingLayout.h"
#include "tiling/workspace/ChainGeometry.h"
#include "tiling/workspace/WorkspaceController.h"
#include "tiling/workspace/WorkspaceTexts.h"
#include "ui/theme/Icons.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/ActionMenu.h"
#include "ui/widgets/Ui.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvant {

namespace {

// Gap between the widget edge and the painted border; paintEvent and the layout margins build on
// it.
constexpr int frameMargin = 3;
constexpr double frameRadius = 8;
// Border width when the frame is active or a drag hovers over it; otherwise idleBorder is used.
constexpr double activeBorder = 4;
constexpr double idleBorder = 2.5;
constexpr int headerIcon = 16;

// Appends the bound keys in brackets, e.g. "Close" and "Ctrl+W" give "Close (Ctrl+W)"; with no
// keys bound, the label stands alone.
QString withKeys(const QString& label, const QString& keys) {
    return keys.isEmpty() ? label : label + QStringLiteral(" (") + keys + u')';
}

} // namespace

// The header's title: a press and a move beyond the drag distance drag the window.
class DragHandle : public QLabel {
public:
    explicit DragHandle(WindowFrame* frame)
        : QLabel(frame)
        , m_frame(frame) {
        setTextFormat(Qt::PlainText);
        setCursor(Qt::OpenHandCursor);
        setFont(Theme::uiFont(style::fontBody, QFont::Bold));
        setMinimumWidth(40);
        // The ignored horizontal policy lets the layout shrink the title below its text width,
        // down to the 40 px minimum; elide then cuts the text to fit.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

    // Keeps the full text, so each resize elides again from it rather than from an already
    // shortened string.
    void setFullText(const QString& text) {
        m_text = text;
        elide();
    }
    bool dragging() const { return m_dragging; }
    // Ends a drag in progress as cancelled: the keyboard grab is released and onDragEnd gets the
    // cursor position with cancelled set to true. A press that has not yet passed the drag
    // distance stays pressed.
    void cancel() {
        if (!m_dragging)
            return;
        m_dragging = false;
        m_pressed = false;
        releaseKeyboard();
        setCursor(Qt::OpenHandCursor);
        if (m_frame->onDragEnd)
            m_frame->onDragEnd(m_frame, QCursor::pos(), true);
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        elide();
    }
    void mousePressEvent(QMouseEvent* event) override {
        // Only the left button arms a drag; the start is kept in global coordinates so it compares
        // directly with the global move positions.
        if (event->button() == Qt::LeftButton) {
            m_pressed = true;
            m_start = event->globalPosition().toPoint();
        }
        // The frame still hears the press (it makes the window active).
        event->ignore();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!m_pressed)
            return;
        const QPoint global = event->globalPosition().toPoint();
        // Nothing happens until the pointer moves at least the platform drag distance, measured as
        // Manhattan length; with a distance of 10, a move of (6, 5) starts the drag and (4, 4)
        // does not.
        if (!m_dragging && (global - m_start).manhattanLength() < QApplication::startDragDistance())
            return;
        if (!m_dragging) {
            setCursor(Qt::ClosedHandCursor);
            // Escape cancels the drag, wherever the focus was.
            grabKeyboard();
        }
        // Every move once past the threshold, including the first, reports the global point to
        // onDragMove.
        m_dragging = true;
        if (m_frame->onDragMove)
            m_frame->onDragMove(m_frame, global);
    }
    // Escape cancels only while dragging; other keys, and Escape with no drag, go to QLabel.
    void keyPressEvent(QKeyEvent* event) override {
        if (m_dragging && event->key() == Qt::Key_Escape)
            cancel();
        else
            QLabel::keyPressEvent(event);
    }
    // A release always clears the press, but onDragEnd is called, with cancelled false, only when
    // a drag had started, so a plain click drops nothing.
    void mouseReleaseEvent(QMouseEvent* event) override {
        const bool dragged = m_dragging;
        if (dragged)
            releaseKeyboard();
        m_pressed = false;
        m_dragging = false;
        setCursor(Qt::OpenHandCursor);
        if (dragged && m_frame->onDragEnd)
            m_frame->onDragEnd(m_frame, event->globalPosition().toPoint(), false);
    }

private:
    void elide() {
        // Elides to the current width, clamped at zero.
        QLabel::setText(fontMetrics().elidedText(m_text, Qt::ElideRight, std::max(0, width())));
    }

    WindowFrame* m_frame;
    QString m_text;
    QPoint m_start;
    bool m_pressed = false;
    bool m_dragging = false;
};

// What a drop would do, over the part of the window it would take.
class DockPreview : public QWidget {
public:
    explicit DockPreview(QWidget* parent)
        : QWidget(parent) {
        // The preview never takes mouse events from the frame beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Set by the frame from FrameLook::primary and from its zone text; paintEvent reads both.
    QColor primary;
    QString text;

protected:
    // Fills the widget with the primary colour at 28 % alpha and draws a 3 px outline, inset by
    // half the pen so the stroke stays inside the widget.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = primary;
        fill.setAlphaF(0.28);
        painter.setBrush(fill);
        painter.setPen(QPen(primary, 3));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 8, 8);
        // The card in the middle says what happens.
        const ThemeColors& colors = Theme::colors();
        painter.setFont(Theme::uiFont(style::fontSmall, QFont::DemiBold));
        const QSize textSize = painter.fontMetrics().size(Qt::TextSingleLine, text);
        // The card is the text's size plus 10 px on each side and 6 px above and below, centred in
        // the preview.
        QRectF card(0, 0, textSize.width() + 20, textSize.height() + 12);
        card.moveCenter(QRectF(rect()).center());
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.surfaceContainerHighest);
        painter.drawRoundedRect(card, 8, 8);
        painter.setPen(colors.onSurface);
        painter.drawText(card, Qt::AlignCenter, text);
    }
};

WindowFrame::WindowFrame(WorkspaceController& controller, const QString& id, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_id(id) {
    setObjectName(id);
    // Strong focus lets the frame take the keyboard by click or tab; paintEvent draws the dashed
    // focus line while it has it.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);

    auto* layout = new QVBoxLayout(this);
    // Inside the border and the focus line.
    layout->setContentsMargins(frameMargin + 12, frameMargin + 10, frameMargin + 12,
                               frameMargin + 12);
    layout->setSpacing(style::spacingS);

    m_header = new QWidget(this);
    auto* header = new QHBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(2);
    m_handle = new DragHandle(this);
    m_handle->setObjectName(QStringLiteral("drag-") + id);
    // Stretch 1 gives the title all spare width, so the buttons keep their own size.
    header->addWidget(m_handle, 1);
    // Each object name carries the window id so the controls are told apart per window; the icon
    // name is stored as a property and turned into an icon by setLook.
    m_duplicate = headerButton(QStringLiteral("duplicate-") + id, QStringLiteral("library_add"));
    m_newGroup = headerButton(QStringLiteral("new-column-") + id, QStringLiteral("post_add"));
    m_menu = headerButton(QStringLiteral("window-menu-") + id, QStringLiteral("more_vert"));
    m_maximize = headerButton(QStringLiteral("maximize-") + id, QStringLiteral("open_in_full"));
    m_close = headerButton(QStringLiteral("close-") + id, QStringLiteral("close"));
    for (QToolButton* button : {m_duplicate, m_newGroup, m_menu, m_maximize, m_close})
        header->addWidget(button);
    layout->addWidget(m_header);

    // Until the tool's own view is here, the window says what it is.
    auto* body = new QWidget(this);
    m_body = body;
    body->setObjectName(QStringLiteral("body-") + id);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(style::spacingS);
    // With stretch 1 above and 2 below, the icon and texts sit a third of the way down the spare
    // height.
    bodyLayout->addStretch(1);
    m_icon = new QLabel(body);
    m_icon->setAlignment(Qt::AlignCenter);
    bodyLayout->addWidget(m_icon);
    m_title = ui::label({}, "title", body);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    bodyLayout->addWidget(m_title);
    m_placeholder = ui::label({}, "muted", body);
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_placeholder->setWordWrap(true);
    bodyLayout->addWidget(m_placeholder);
    bodyLayout->addStretch(2);
    layout->addWidget(body, 1);

    // The preview is a child of the frame but not in the layout; placePreview positions it by
    // hand.
    m_preview = new DockPreview(this);
    m_preview->setObjectName(QStringLiteral("dock-preview-") + id);
    m_preview->hide();

    // Opens the same tool again, found from the window id.
    connect(m_duplicate, &QToolButton::clicked, this,
            [this] { m_controller.open(TilingLayout::toolOf(m_id), true); });
    // These buttons pass m_slot as it is at click time, so they follow whatever slot setPlace last
    // gave.
    connect(m_newGroup, &QToolButton::clicked, this,
            [this] { m_controller.moveToNewGroup(m_slot); });
    connect(m_menu, &QToolButton::clicked, this, [this] { showActionMenu(); });
    connect(m_maximize, &QToolButton::clicked, this,
            [this] { m_controller.toggleMaximize(m_slot); });
    connect(m_close, &QToolButton::clicked, this, [this] { m_controller.closeWindow(m_slot); });
    // A press on any child (a button, the title) also makes the window active.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    // Gives every label, tooltip and accessible name its first text.
    retranslate();
}

void WindowFrame::setPane(QWidget* pane) {
    // A null pane leaves the placeholder in place.
    if (!pane)
        return;
    auto* frameLayout = static_cast<QVBoxLayout*>(layout());
    // The pane is inserted at the body's index before the body is removed, so it takes the same
    // spot under the header with stretch 1.
    frameLayout->insertWidget(frameLayout->indexOf(m_body), pane, 1);
    frameLayout->removeWidget(m_body);
    // The body leaves the layout and is hidden but stays a child of the frame.
    m_body->hide();
    m_pane = pane;
    pane->setAccessibleName(workspace::headerLabel(m_id, locale()));
    // Working in the pane makes the window active, as a press on its header does.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && m_pane && m_pane->isAncestorOf(now))
            m_controller.activate(m_slot);
    });
    pane->installEventFilter(this);
    // Only the pane's current children are filtered; focus in widgets added later still activates
    // the window through the focusChanged check above.
    for (QWidget* child : pane->findChildren<QWidget*>())
        child->installEventFilter(this);
}

QToolButton* WindowFrame::headerButton(const QString& name, const QString& icon) {
    // The button is owned by the frame but not yet in a layout; its icon is set later by setLook
    // from the iconName property.
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setProperty("kind", QStringLiteral("icon"));
    button->setProperty("iconName", icon);
    button->setIconSize(QSize(headerIcon, headerIcon));
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

QWidget* WindowFrame::dragHandle() const {
    return m_handle;
}

void WindowFrame::setPlace(int slot, bool maximized, bool joined, bool rows) {
    // Every field is stored, but texts are rebuilt only when something changed, since the canvas
    // calls this on every relayout.
    const bool changed =
        slot != m_slot || maximized != m_maximized || joined != m_joined || rows != m_rows;
    m_slot = slot;
    m_maximized = maximized;
    m_joined = joined;
    m_rows = rows;
    if (changed)
        retranslate();
}

void WindowFrame::setActive(bool active) {
    // Repaints only on a change, as paintEvent takes the border width from m_active.
    if (active == m_active)
        return;
    m_active = active;
    update();
}

void WindowFrame::setBusy(bool busy) {
    // While busy only the close button is disabled; the other buttons stay enabled.
    m_busy = busy;
    m_close->setEnabled(!busy);
}

void WindowFrame::setLook(const FrameLook& look) {
    m_look = look;
    const ThemeColors& colors = Theme::colors();
    // Recolours all five header icons in the theme's onSurfaceVariant and draws the placeholder
    // icon at 36 px in primary for the tool taken from the id.
    for (QToolButton* button : {m_duplicate, m_newGroup, m_menu, m_maximize, m_close}) {
        button->setIcon(icons::icon(button->property("iconName").toString(), headerIcon,
                                    colors.onSurfaceVariant));
    }
    m_icon->setPixmap(icons::pixmap(workspace::toolIcon(TilingLayout::toolOf(m_id)), 36,
                                    colors.primary, devicePixelRatioF()));
    // m_preview is always the DockPreview made in the constructor, so the cast holds.
    static_cast<DockPreview*>(m_preview)->primary = look.primary;
    update();
}

void WindowFrame::setHints(const FrameHints& hints) {
    // Hints only reach the tooltips, which retranslate rebuilds.
    m_hints = hints;
    retranslate();
}

void WindowFrame::retranslate() {
    const QLocale loc = locale();
    const QString title = workspace::headerLabel(m_id, loc);
    m_handle->setFullText(title);
    m_handle->setToolTip(ui::plainToolTip(workspace::text(u"dragHint", loc)));
    m_title->setText(title);
    m_placeholder->setText(workspace::text(u"placeholder", loc));
    setAccessibleName(title);
    // The new-group wording follows the direction last given by setPlace: row in rows, column
    // otherwise.
    const QString newGroup = workspace::text(m_rows ? u"moveToNewRow" : u"moveToNewColumn", loc);
    const auto name = [](QToolButton* button, const QString& label, const QString& keys) {
        button->setAccessibleName(label);
        button->setToolTip(ui::plainToolTip(withKeys(label, keys)));
    };
    name(m_duplicate, workspace::text(u"openAnother", loc), m_hints.duplicate);
    name(m_newGroup, newGroup, m_hints.newGroup);
    name(m_menu, workspace::text(u"windowActions", loc), m_hints.actions);
    // Reads the controller rather than m_maximized, so the button offers restore whenever any
    // window is maximized.
    const bool restore = m_controller.maximized().has_value();
    name(m_maximize, workspace::text(restore ? u"restoreWindow" : u"maximizeWindow", loc),
         m_hints.maximize);
    // The icon is swapped and set here as well, since setLook redraws icons only when the look
    // changes.
    m_maximize->setProperty("iconName", restore ? QStringLiteral("close_fullscreen")
                                                : QStringLiteral("open_in_full"));
    m_maximize->setIcon(icons::icon(m_maximize->property("iconName").toString(), headerIcon,
                                    Theme::colors().onSurfaceVariant));
    name(m_close, workspace::text(u"closeWindow", loc), m_hints.close);
    // The preview text follows the zone: "center" means swap, any other zone means place here.
    static_cast<DockPreview*>(m_preview)->text =
        workspace::text(m_zone == u"center" ? u"swapWindows" : u"placeHere", loc);
}

void WindowFrame::showActionMenu() {
    const QLocale loc = locale();
    // The menu is deleted when it closes.
    auto* menu = new ui::ActionMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("window-actions-") + m_id);
    const QString id = m_id;
    // The actions capture the id and a guarded controller instead of this and m_slot, so a choice
    // made after the window moved or the controller went away acts on the right window or does
    // nothing.
    QPointer<WorkspaceController> controller(&m_controller);
    // Looks the slot up from the id at the moment of the choice; each action checks the controller
    // before calling it.
    const auto slotNow = [controller, id] {
        return controller ? controller->layout().indexOf(id) : -1;
    };
    menu->addAction(workspace::text(u"openAnother", loc), this, [controller, id] {
        if (controller)
            controller->open(TilingLayout::toolOf(id), true);
    });
    menu->addAction(workspace::text(m_rows ? u"moveToNewRow" : u"moveToNewColumn", loc), this,
                    [controller, slotNow] {
                        if (controller)
                            controller->moveToNewGroup(slotNow());
                    });
    // Offers split when the group is joined and join otherwise, each worded for rows or columns;
    // both choices call join.
    const QString joinText = m_joined ? workspace::text(m_rows ? u"splitRow" : u"splitColumn", loc)
                                      : workspace::text(m_rows ? u"joinRow" : u"joinColumn", loc);
    menu->addAction(joinText, this, [controller, slotNow] {
        if (controller)
            controller->join(slotNow());
    });
    // Pops up at the bottom-left corner of the menu button, in global coordinates.
    menu->popup(m_menu->mapToGlobal(QPoint(0, m_menu->height())));
}

void WindowFrame::setDockZone(const QString& zone) {
    // Repeated drag moves over the same zone return here without moving or repainting the preview.
    if (zone == m_zone)
        return;
    m_zone = zone;
    // An empty zone hides the preview.
    m_preview->setVisible(!zone.isEmpty());
    static_cast<DockPreview*>(m_preview)->text =
        workspace::text(zone == u"center" ? u"swapWindows" : u"placeHere", locale());
    placePreview();
    update(); // the border shows the hover
}

void WindowFrame::placePreview() {
    // Nothing to place without a zone; resizeEvent calls this too, so a shown preview follows the
    // frame's size.
    if (m_zone.isEmpty())
        return;
    // A 6 px inset on every side; dockPreviewRect picks the part of it for the zone and direction.
    const QRectF inner = QRectF(rect()).adjusted(6, 6, -6, -6);
    m_preview->setGeometry(dockPreviewRect(inner, m_zone, m_rows).toAlignedRect());
    m_preview->raise();
    m_preview->update();
}

void WindowFrame::setDragged(bool dragged) {
    if (dragged == m_dragged)
        return;
    m_dragged = dragged;
    // The header stays in place at 40 % while the window is dragged.
    if (dragged) {
        // A new effect each time a drag starts; setGraphicsEffect hands it to the header and
        // deletes the one it replaces, also when nullptr is set below.
        auto* dim = new QGraphicsOpacityEffect(m_header);
        dim->setOpacity(0.4);
        m_header->setGraphicsEffect(dim);
    } else {
        m_header->setGraphicsEffect(nullptr);
    }
}

void WindowFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A non-empty zone means a drag hovers here: the border widens and turns primary.
    const bool hovered = !m_zone.isEmpty();
    const double border = m_active || hovered ? activeBorder : idleBorder;
    const QRectF outer =
        QRectF(rect()).adjusted(frameMargin, frameMargin, -frameMargin, -frameMargin);
    // Inset by half the pen so the whole stroke falls inside outer; a 200×100 frame with a 4 px
    // border gives outer 194×94 at (3, 3) and shape 190×90 at (5, 5).
    const QRectF shape = outer.adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.setBrush(m_look.background);
    painter.setPen(QPen(hovered ? m_look.primary : m_look.border, border));
    painter.drawRoundedRect(shape, frameRadius, frameRadius);
    // The keyboard focus: a second, inner line, so it shows whatever the colours.
    if (hasFocus()) {
        QPen focus(m_look.primary, 2, Qt::DashLine);
        painter.setPen(focus);
        painter.setBrush(Qt::NoBrush);
        // The dashed line runs border + 2 px inside the border's path, with a radius 2 px smaller.
        painter.drawRoundedRect(shape.adjusted(border + 2, border + 2, -border - 2, -border - 2),
                                frameRadius - 2, frameRadius - 2);
    }
}

void WindowFrame::mousePressEvent(QMouseEvent* event) {
    // Activates the slot and takes focus; if focus arrives, focusInEvent calls activate again with
    // the same slot.
    m_controller.activate(m_slot);
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void WindowFrame::focusInEvent(QFocusEvent* event) {
    // Any focus arrival activates the slot and repaints to show the focus line.
    m_controller.activate(m_slot);
    update();
    QWidget::focusInEvent(event);
}

void WindowFrame::focusOutEvent(QFocusEvent* event) {
    // Repaints to remove the focus line.
    update();
    QWidget::focusOutEvent(event);
}

bool WindowFrame::eventFilter(QObject* watched, QEvent* event) {
    // Watches header, body and pane widgets: a press or focus-in on any of them activates this
    // slot, and the event is never consumed.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn)
        m_controller.activate(m_slot);
    return QWidget::eventFilter(watched, event);
}

void WindowFrame::changeEvent(QEvent* event) {
    // A locale change rewords everything through retranslate.
    if (event->type() == QEvent::LocaleChange)
        retranslate();
    QWidget::changeEvent(event);
}

void WindowFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Keeps a shown preview matched to the new size.
    placePreview();
}

} // namespace corvant
