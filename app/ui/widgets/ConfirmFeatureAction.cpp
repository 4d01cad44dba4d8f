/*
 * Builds and opens a confirmation dialog that deletes itself when closed: an optional monospace
 * detail above a localised message, both in a frameless scroll area, with a cancel and a confirm
 * button. The button lambdas only accept or reject. The result reaches `done` through the dialog's
 * finished signal, so closing by Escape or by the window frame also reports, as false.
 */
#include "ui/widgets/ConfirmFeatureAction.h"
#include "ui/i18n/LocalizedText.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/KeyboardDialog.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvant {

KeyboardDialog* confirmFeatureAction(QWidget* parent, const QString& title, const QString& message,
                                     const QString& confirmLabel, std::function<void(bool)> done,
                                     const std::optional<QString>& detail) {
    auto* dialog = new KeyboardDialog(title, parent);
    dialog->setObjectName(QStringLiteral("confirm-dialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);

    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style::spacingM);
    // The detail is plain text, so any markup in it shows literally, and it is selectable so it
    // can be copied.
    if (detail) {
        auto* detailLabel = new QLabel(*detail);
        detailLabel->setObjectName(QStringLiteral("confirm-detail"));
        detailLabel->setTextFormat(Qt::PlainText);
        detailLabel->setWordWrap(true);
        detailLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        detailLabel->setFont(Theme::monoFont(style::fontSmall + 1));
        layout->addWidget(detailLabel);
    }
    auto* messageLabel = new LocalizedText(message);
    messageLabel->setObjectName(QStringLiteral("confirm-message"));
    messageLabel->setWordWrap(true);
    layout->addWidget(messageLabel);
    // The stretch keeps a short message at the top when the resizable scroll area is taller than
    // the body.
    layout->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(body);
    scroll->setMinimumSize(420, 80);
    dialog->setContent(scroll);

    dialog->addButton(QStringLiteral("cancel"), ButtonStyle::Text, [dialog] { dialog->reject(); });
    dialog->addButton(
        confirmLabel, ButtonStyle::Tonal, [dialog] { dialog->accept(); }, true,
        QStringLiteral("confirm-button"));
    // The dialog is the context of this connection, so the lambda, and `done` inside it, is
    // released when the dialog deletes itself after closing.
    QObject::connect(dialog, &QDialog::finished, dialog, [done = std::move(done)](int result) {
        if (done)
            done(result == QDialog::Accepted);
    });
    dialog->open();
    return dialog;
}

} // namespace corvant
