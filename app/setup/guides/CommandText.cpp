/*
 * Shows terminal commands in a selectable monospace label, next to an icon button that copies
 * them. Both the label and the button carry the commands for assistive technology. copy() puts the
 * stored string on the clipboard, not the label's displayed text.
 */
#include "setup/guides/CommandText.h"

#include "ui/theme/Icons.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Ui.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace corvant {

CommandText::CommandText(const QString& commands, const QString& copyLabel, QWidget* parent)
    : QWidget(parent)
    , m_commands(commands) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style::spacingXs);
    m_label = ui::label(commands, "mono");
    m_label->setObjectName(QStringLiteral("command-text"));
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Strong focus lets keyboard users reach the label with Tab and select its text with the keys.
    m_label->setFocusPolicy(Qt::StrongFocus);
    m_label->setAccessibleName(commands);
    m_label->setWordWrap(true);
    layout->addWidget(m_label, 1);
    m_copy = new QToolButton(this);
    m_copy->setObjectName(QStringLiteral("copy-command"));
    m_copy->setProperty("kind", QStringLiteral("icon"));
    m_copy->setIcon(icons::icon(u"content_copy", 18, Theme::colors().primary));
    m_copy->setIconSize(QSize(18, 18));
    m_copy->setToolTip(copyLabel);
    m_copy->setAccessibleName(copyLabel);
    m_copy->setAccessibleDescription(commands);
    m_copy->setCursor(Qt::PointingHandCursor);
    connect(m_copy, &QToolButton::clicked, this, [this] { copy(); });
    // Top alignment keeps the button beside the first line when the commands wrap.
    layout->addWidget(m_copy, 0, Qt::AlignTop);
}

void CommandText::copy() const {
    QGuiApplication::clipboard()->setText(m_commands);
}

} // namespace corvant
