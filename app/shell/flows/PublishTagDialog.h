#pragma once

#include "ui/widgets/KeyboardDialog.h"

#include <QStringList>

#include <functional>

class QComboBox;

namespace corvant {

// Chooses a tag and the remote to push it to: the first tag and "origin" (else the first
// remote) to begin with. Calls `onPush` with the pair when the push button is pressed; any
// other way of closing gives no result.
class PublishTagDialog : public KeyboardDialog {
    Q_OBJECT
public:
    PublishTagDialog(const QStringList& tags, const QStringList& remotes,
                     QWidget* parent = nullptr);

    QString selectedTag() const;
    QString selectedRemote() const;

    std::function<void(const QString& tag, const QString& remote)> onPush;

private:
    QComboBox* m_tags = nullptr;
    QComboBox* m_remotes = nullptr;
};

} // namespace corvant
