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
    // The requested files: README.md (titled after the last folder of `repositoryPath`),
    // LICENSE (`license` an id of licenseIds()), .gitignore (`gitignore` a name of
    // gitignoreNames()), each only when asked for. Throws TemplateArgumentError for an unknown
    // licence or template, or a holder that is empty or not a single line.
    static StarterFiles files(const QString& copyrightHolder,
                              const std::optional<QString>& gitignore,
                              const std::optional<QString>& license, const QString& repositoryPath,
                              bool includeReadme);

    static QStringList licenseIds();
    // The .gitignore templates, in the order they are offered.
    static QStringList gitignoreNames();

    static QString readme(const QString& repositoryPath);
    static QString license(const QString& id, const QString& copyrightHolder);
    static QString gitignore(const QString& name);
};

} // namespace corvant
