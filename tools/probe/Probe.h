#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace corvant {
class GitService;
struct GitResult;
} // namespace corvant

namespace corvant::probe {

// Thrown by a subcommand for a usage error; main prints it with the usage and exits 2.
struct UsageError {
    QString text;
};

// A subcommand reads its arguments and returns one JSON object to print.
struct Command {
    QString name;
    QString usage;   // argument synopsis, after the name
    QString summary; // one line for --help
    std::function<QJsonObject(GitService&, QStringList)> run;
    bool widgets = false; // runs in a QApplication (windows, off-screen or not)
};

// Subcommands register themselves from their own source file:
//   static const bool registered = registerCommand({...});
bool registerCommand(Command command);

QJsonObject resultToJson(const GitResult& result);

// Removes "--name value" from args and returns the value as a non-negative number.
std::optional<qint64> takeNumberOption(QStringList& args, const QString& name);
bool takeFlag(QStringList& args, const QString& name);

} // namespace corvant::probe
