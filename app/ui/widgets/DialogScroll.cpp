#include "ui/widgets/DialogScroll.h"

#include "ui/widgets/Ui.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>

namespace corvant {

DialogScroll::DialogScroll(QWidget* body, int maxHeight, QWidget* parent)
    : QScrollArea(parent)
    , m_maxHeight(maxHeight) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The controls inside take the focus (and scroll into view when they do), not the area.
    setFocusPolicy(Qt::NoFocus);
    setWidget(body);
}

QSize DialogScroll::sizeHint() const {
    const QWidget* body = widget();
    if (!body)
        return QScrollArea::sizeHint();
    // A body of fixed width keeps it; wrapped labels need more height the narrower they are.
    const int bodyWidth = std::max(body->minimumWidth(), body->minimumSizeHint().width());
    const QLayout* layout = body->layout();
    const int needed = layout && layout->hasHeightForWidth()
                           ? layout->totalHeightForWidth(bodyWidth)
                           : body->sizeHint().height();
    return {bodyWidth + verticalScrollBar()->sizeHint().width(), std::min(needed, m_maxHeight)};
}

QSize DialogScroll::minimumSizeHint() const {
    // As narrow as the body, as low as a few lines: the rest scrolls.
    return {sizeHint().width(), std::min(sizeHint().height(), 120)};
}

WrappingCheckBox::WrappingCheckBox(const QString& text, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_box = new QCheckBox;
    m_box->setAccessibleName(text);
    layout->addWidget(m_box, 0, Qt::AlignTop);
    m_label = ui::label(text);
    m_label->setWordWrap(true);
    m_label->setBuddy(m_box);
    m_label->installEventFilter(this);
    m_label->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_label, 1);
}

bool WrappingCheckBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_label && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_box->isEnabled()) {
        m_box->toggle();
        m_box->setFocus(Qt::MouseFocusReason);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace corvant
