#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace corvant {

// The chosen path, none when the user cancelled, or the error that kept the dialog from opening.
struct PickResult {
    std::optional<QString> path;
    QString error; // non-empty: the picker failed
};

struct FileTypeGroup {
    QString label;
    QStringList extensions; // without a leading "."
};

// The system's "choose a folder" and "open a file" dialogs. Both complete through `done`, on
// the UI thread, when the dialog closes.
class Pickers {
public:
    virtual ~Pickers() = default;
    virtual void chooseFolder(QWidget* parent, const QString& confirmLabel,
                              const std::optional<QString>& initialFolder,
                              std::function<void(PickResult)> done) = 0;
    virtual void openFile(QWidget* parent, const QList<FileTypeGroup>& groups,
                          std::function<void(PickResult)> done) = 0;
};

// Qt's file dialogs (native where the platform has them), opened window-modal without a nested
// event loop.
class NativePickers : public Pickers {
public:
    void chooseFolder(QWidget* parent, const QString& confirmLabel,
                      const std::optional<QString>& initialFolder,
                      std::function<void(PickResult)> done) override;
    void openFile(QWidget* parent, const QList<FileTypeGroup>& groups,
                  std::function<void(PickResult)> done) override;
};

} // namespace corvant
