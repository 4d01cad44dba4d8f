// corvant-shots <repository> <output folder> [--lang en|ru|uk]
// Renders the graph, patch, file diff, changes list and dialog views of a repository (also the
// merge, new branch and tag dialogs) in the light and the dark theme to PNG files.

#include "git/GitError.h"
#include "git/GitService.h"
#include "shell/flows/CreateTagDialog.h"
#include "shell/flows/MergeDialog.h"
#include "shell/flows/NewBranchDialog.h"
#include "shell/flows/PublishTagDialog.h"
#include "shell/screens/KeyboardHelp.h"
#include "ui/i18n/Localisation.h"
#include "ui/theme/Logo.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/ConfirmFeatureAction.h"
#include "ui/widgets/KeyboardDialog.h"
#include "views/changes/ChangesList.h"
#include "views/diff/FileDiffDialog.h"
#include "views/diff/PatchDialog.h"
#include "views/graph/BranchGraphView.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFrame>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <cstdio>

using namespace corvant;

namespace {

void save(QWidget* widget, const QString& folder, const QString& name) {
    widget->show();
    QApplication::processEvents();
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    widget->grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

// A card on the page background, as the dashboard shows views.
QWidget* inCard(QWidget* content, QSize size) {
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(24, 24, 24, 24);
    auto* card = new QFrame;
    card->setProperty("card", true);
    auto* inner = new QVBoxLayout(card);
    inner->setContentsMargins(12, 12, 12, 12);
    inner->addWidget(content);
    outer->addWidget(card);
    page->resize(size);
    return page;
}

void waitFor(PatchDialog* dialog) {
    if (dialog->patchView() || !dialog->errorText().isEmpty())
        return;
    QEventLoop loop;
    QObject::connect(dialog, &PatchDialog::patchShown, &loop, &QEventLoop::quit);
    QObject::connect(dialog, &PatchDialog::loadFailed, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    QString language = QStringLiteral("ru");
    if (const auto at = args.indexOf(QStringLiteral("--lang")); at >= 0 && at + 1 < args.size()) {
        language = args.at(at + 1);
        args.remove(at, 2);
    }
    if (args.size() != 2) {
        std::fprintf(stderr,
                     "usage: corvant-shots <repository> <output folder> [--lang en|ru|uk]\n");
        return 2;
    }
    const QString repository = args[0];
    const QString folder = args[1];
    QDir().mkpath(folder);
    const Language lang = languageFromCode(language);
    setActiveLanguage(lang == Language::English, lang == Language::Ukrainian);
    QLocale::setDefault(QLocale(language));

    GitService git;
    RepositorySnapshot snapshot;
    try {
        snapshot = git.load(repository);
    } catch (const GitError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    Theme::setAnimationsEnabled(false);
    const QString logoPath = QDir(folder).filePath(QStringLiteral("logo.png"));
    logoPixmap(256).save(logoPath);
    std::printf("%s\n", qPrintable(logoPath));
    for (const bool dark : {false, true}) {
        Theme::apply(dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");

        auto* graphView = new BranchGraphView;
        graphView->setGraph(snapshot, {});
        QWidget* graphPage = inCard(graphView, QSize(960, 720));
        save(graphPage, folder, QStringLiteral("graph") + suffix);
        delete graphPage;

        auto* changes = new ChangesList;
        changes->setChanges(snapshot.changes);
        QWidget* changesPage = inCard(changes, QSize(560, changes->height() + 80));
        save(changesPage, folder, QStringLiteral("changes") + suffix);
        delete changesPage;

        if (!snapshot.changes.isEmpty()) {
            const GitChange& change = snapshot.changes.first();
            try {
                const GitFileDiff diff =
                    git.diffFile(snapshot.path, change.path, change.status, change.oldPath);
                FileDiffDialog dialog(change.path, diff);
                dialog.resize(960, 720);
                save(&dialog, folder, QStringLiteral("filediff") + suffix);
            } catch (const GitError& error) {
                std::fprintf(stderr, "diff: %s\n", qPrintable(error.message()));
            }
        }

        if (!snapshot.graph.isEmpty()) {
            const QString head = snapshot.graph.first().hash;
            auto loader = [&git, path = snapshot.path, head]() {
                return QtConcurrent::run([&git, path, head] {
                    const GitCommitDetails details = git.commitDetails(path, head);
                    const QList<GitCommitFile> files = git.commitFiles(path, details, 0);
                    if (files.isEmpty())
                        throw GitError(QStringLiteral("noChangesFoundForThisFile"));
                    return git.commitFileDiff(path, details, files.first(), 0);
                });
            };
            PatchDialog dialog(snapshot.graph.first().subject, loader);
            dialog.resize(1000, 720);
            dialog.show();
            waitFor(&dialog);
            save(&dialog, folder, QStringLiteral("patch") + suffix);
        }

        QWidget parent;
        KeyboardDialog* help = showKeyboardHelp(&parent, true);
        save(help, folder, QStringLiteral("keyboard-help") + suffix);
        delete help;
        KeyboardDialog* confirm = confirmFeatureAction(
            &parent, QStringLiteral("dropStash"), QStringLiteral("dropStashWarning"),
            QStringLiteral("delete"), [](bool) {},
            QStringLiteral("stash@{0} · WIP on main: 1a2b3c4 Tidy the settings dialog"));
        save(confirm, folder, QStringLiteral("confirm") + suffix);
        delete confirm;

        QStringList others;
        QStringList tagNames;
        for (const GitBranch& branch : snapshot.branches) {
            if (!branch.remote && !branch.current)
                others << branch.name;
        }
        for (const GitTag& tag : snapshot.tags)
            tagNames << tag.name;
        if (!others.isEmpty()) {
            MergeDialog merge(others, snapshot.branch, snapshot.clean);
            save(&merge, folder, QStringLiteral("merge") + suffix);
        }
        NewBranchDialog branch;
        save(&branch, folder, QStringLiteral("new-branch") + suffix);
        CreateTagDialog tag(snapshot.branch);
        save(&tag, folder, QStringLiteral("create-tag") + suffix);
        if (!tagNames.isEmpty()) {
            PublishTagDialog publish(tagNames,
                                     {QStringLiteral("upstream"), QStringLiteral("origin")});
            save(&publish, folder, QStringLiteral("publish-tag") + suffix);
        }
    }
    return 0;
}
