#pragma once

#include "git/RepositorySnapshot.h"

#include <QScrollArea>

#include <functional>

namespace corvant {

// Changed files with a stage check box each; tapping a file opens its diff (or the conflict
// resolver). Inert while busy.
class ChangesList : public QScrollArea {
    Q_OBJECT
public:
    using Toggle = std::function<void(const GitChange&, bool)>;
    using Open = std::function<void(const GitChange&)>;

    ChangesList(const QList<GitChange>& changes, bool busy, Toggle toggle, Open open,
                QWidget* parent = nullptr);

    // Rows × 48 × text scale, clamped to 48 … 420.
    static int listHeight(qsizetype rows, double textScale);
};

} // namespace corvant
