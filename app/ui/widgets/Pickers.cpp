/*
 * Builds a Qt file dialog per request, opens it with open() so the caller's code runs on without a
 * nested event loop, and reports through `done` when it closes. A flag shared by the two handlers
 * lets only the first of them call `done`, so an accepted file is reported as a path and a close
 * without a selection as no path. The error field is left empty here.
 */
#include "ui/widgets/Pickers.h"

#include <QFileDialog>

namespace corvant {

namespace {

void openDialog(QFileDialog* dialog, std::function<void(PickResult)> done) {
    // The dialog deletes itself after closing; both connections use it as their context, so they
    // end with it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Shared between the two lambdas, it outlives whichever of them runs last.
    auto finished = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                     [done, finished](const QString& path) {
                         *finished = true;
                         done(PickResult{path, {}});
                     });
    QObject::connect(dialog, &QDialog::finished, dialog, [done, finished](int) {
        if (!*finished) {
            *finished = true;
            done(PickResult{std::nullopt, {}});
        }
    });
    dialog->open();
}

} // namespace

void NativePickers::chooseFolder(QWidget* parent, const QString& confirmLabel,
                                 const std::optional<QString>& initialFolder,
                                 std::function<void(PickResult)> done) {
    auto* dialog = new QFileDialog(parent);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setLabelText(QFileDialog::Accept, confirmLabel);
    if (initialFolder)
        dialog->setDirectory(*initialFolder);
    openDialog(dialog, std::move(done));
}

void NativePickers::openFile(QWidget* parent, const QList<FileTypeGroup>& groups,
                             std::function<void(PickResult)> done) {
    auto* dialog = new QFileDialog(parent);
    dialog->setFileMode(QFileDialog::ExistingFile);
    QStringList filters;
    for (const FileTypeGroup& group : groups) {
        QStringList patterns;
        // Taken by copy so a leading dot can be dropped: ".txt" and "txt" both give "*.txt".
        for (QString extension : group.extensions) {
            if (extension.startsWith(u'.'))
                extension.remove(0, 1);
            patterns << QStringLiteral("*.") + extension;
        }
        // For example, label "Images" with {"png", ".jpg"} gives "Images (*.png *.jpg)".
        filters << QStringLiteral("%1 (%2)").arg(group.label, patterns.join(u' '));
    }
    dialog->setNameFilters(filters);
    openDialog(dialog, std::move(done));
}

} // namespace corvant
