#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace corvant {

class KeyboardDialog;

// A yes/no confirmation: the localised title, the `detail` text when given (unlocalised, e.g. a
// stash entry), the localised message, and the buttons "cancel" and a tonal confirm button that
// has the initial focus. Opens at once (window-modal) and calls `done` once with true only when
// the confirm button was pressed; any other way of closing gives false. The dialog deletes
// itself when closed.
KeyboardDialog* confirmFeatureAction(QWidget* parent, const QString& title, const QString& message,
                                     const QString& confirmLabel, std::function<void(bool)> done,
                                     const std::optional<QString>& detail = std::nullopt);

} // namespace corvant
