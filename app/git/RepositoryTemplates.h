#pragma once

#include "git/GitError.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvant {

// One starter file of a new repository: its name ("README.md", "LICENSE" or ".gitignore")
// and its text.
struct StarterFile {
    QString name;
    QString content;

    friend bool operator==(const StarterFile&, const StarterFile&) = default;
};

// Starter files in the order they are written and staged.
using StarterFiles = QList<StarterFile>;

// A template was asked for with an argument it cannot take; the message says which.
class TemplateArgumentError : public GitError {
public:
    using GitError::GitError;
};

// Contents of the starter files a new repository can get.
class RepositoryTemplates {
public:
    struct Options {
        QString copyrightHolder;
        std::optional<QString> gitignore; // a name of gitignoreNames()
        std::optional<QString> license;   // an id of licenseIds()
        QString repositoryPath;           // the README is titled after its last folder
        bool includeReadme = false;
    };

    // The requested files: README.md, LICENSE, .gitignore, each only when asked for. Throws
    // TemplateArgumentError for an unknown licence or template, or a holder that is empty or
    // not a single line.
    static StarterFiles files(const Options& options);

    static QStringList licenseIds();
    // The .gitignore templates, in the order they are offered.
    static QStringList gitignoreNames();

    static QString readme(const QString& repositoryPath);
    static QString license(const QString& id, const QString& copyrightHolder);
    static QString gitignore(const QString& name);
};

} // namespace corvant
