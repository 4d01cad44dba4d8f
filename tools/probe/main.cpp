// corvant-probe: the engine's operations on the command line, JSON out, with timings.

#include "Probe.h"

#include "git/GitError.h"
#include "git/GitResult.h"
#include "git/GitService.h"
#include "platform/ProcessPlatform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace corvant::probe {

namespace {

// The registry that every command file fills from its own static initialiser. Because it is a
// function-local static, it is built on first use, so registrations from other files work whatever
// order their initialisers run in. std::map keeps the names sorted, and that is the order helpText
// lists them in.
std::map<QString, Command>& commands() {
    static std::map<QString, Command> table;
    return table;
}

// Writes the text as UTF-8 followed by one newline. On stdout it lands in the full buffer set up
// in main.
void print(FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fputc('\n', stream);
}

QString helpText() {
    QString text = QStringLiteral(
        "corvant-probe: runs Corvant's git engine from the command line and prints JSON.\n\n"
        "Usage: corvant-probe [--repeat N] <command> [arguments]\n\n"
        "  --repeat N   run the command N times; adds \"timing\" (milliseconds per run)\n"
        "  --help       this text\n\nCommands:\n");
    // Each command takes two lines: for example "  merge <folder> <branch>", then the summary
    // indented on the next line.
    for (const auto& [name, command] : commands()) {
        text += QStringLiteral("  %1 %2\n      %3\n").arg(name, command.usage, command.summary);
    }
    return text;
}

} // namespace

// Returns true so that a file can call it while initialising a namespace-scope const bool. emplace
// leaves an existing entry alone, so when two commands share a name the first one registered wins.
// The name is copied out before the command is moved.
bool registerCommand(Command command) {
    QString name = command.name;
    commands().emplace(std::move(name), std::move(command));
    return true;
}

QJsonObject resultToJson(const GitResult& result) {
    QJsonObject json{
        {QStringLiteral("exitCode"), result.exitCode},
        {QStringLiteral("stdout"), result.stdOut},
        {QStringLiteral("stderr"), result.stdErr},
        {QStringLiteral("truncated"), result.truncated},
        {QStringLiteral("message"), result.message()},
    };
    // byteCount appears only when the result carries raw bytes.
    if (result.bytes)
        json.insert(QStringLiteral("byteCount"), static_cast<qint64>(result.bytes->size()));
    return json;
}

// Finds the first occurrence of the option anywhere in args, so it may stand before or after the
// positional arguments, and removes both the option and its value. An absent option gives nullopt.
// A missing, non-numeric or negative value is a usage error. Example: ["--parent", "1", "f", "r"]
// gives 1 and leaves ["f", "r"].
std::optional<qint64> takeNumberOption(QStringList& args, const QString& name) {
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return std::nullopt;
    if (at + 1 >= args.size())
        throw UsageError{name + QStringLiteral(" needs a number")};
    bool ok = false;
    const qint64 value = args.at(at + 1).toLongLong(&ok);
    if (!ok || value < 0)
        throw UsageError{name + QStringLiteral(" needs a non-negative number")};
    args.remove(at, 2);
    return value;
}

// Removes only the first occurrence of the flag; any later copies stay in args.
bool takeFlag(QStringList& args, const QString& name) {
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return false;
    args.remove(at);
    return true;
}

} // namespace corvant::probe

int main(int argc, char** argv) {
    using namespace corvant;
    using namespace corvant::probe;
    // One write for the whole output: a reader that stops at the first line it wants (grep -q)
    // then never makes a later write fail with a broken pipe.
    static char outputBuffer[1 << 16]; // glibc ignores the size without a buffer of our own
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    // The command decides the kind of application: most need no display.
    QStringList raw;
    for (int i = 1; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    // The command name must be found before any Qt application exists, so it is read from the raw
    // arguments. It sits at index 2 after "--repeat N" and at index 0 otherwise. With "--repeat 5"
    // and nothing more, index 2 is past the end, so a core application is made.
    const qsizetype commandAt = !raw.isEmpty() && raw.first() == QLatin1String("--repeat") ? 2 : 0;
    const auto wanted =
        commandAt < raw.size() ? commands().find(raw.at(commandAt)) : commands().end();
    std::unique_ptr<QCoreApplication> application;
    // Only a command registered with widgets set gets a QApplication; unknown names and every
    // other command get a QCoreApplication.
    if (wanted != commands().end() && wanted->second.widgets)
        application = std::make_unique<QApplication>(argc, argv);
    else
        application = std::make_unique<QCoreApplication>(argc, argv);
    platform::installChildProcessCleanup();
    // Once the application exists, the arguments are read again through Qt, without the program
    // name.
    QStringList args = QCoreApplication::arguments().mid(1);

    // Explicit help goes to stdout with exit code 0. Running with no arguments at all prints the
    // same text to stderr and exits with 2.
    if (args.isEmpty() || args.first() == QLatin1String("--help") ||
        args.first() == QLatin1String("-h")) {
        print(args.isEmpty() ? stderr : stdout, helpText());
        return args.isEmpty() ? 2 : 0;
    }

    qint64 repeat = 1;
    if (args.first() == QLatin1String("--repeat")) {
        bool ok = false;
        // ok stays false when no number follows, so "--repeat" alone is rejected just like 0 or a
        // word.
        repeat = args.size() > 1 ? args.at(1).toLongLong(&ok) : 0;
        if (!ok || repeat < 1) {
            print(stderr, QStringLiteral("--repeat needs a positive number"));
            return 2;
        }
        args.remove(0, 2);
    }
    if (args.isEmpty()) {
        print(stderr, helpText());
        return 2;
    }
    const QString name = args.takeFirst();
    const auto found = commands().find(name);
    if (found == commands().end()) {
        print(stderr, QStringLiteral("Unknown command: %1\n\n%2").arg(name, helpText()));
        return 2;
    }

    GitService service;
    QJsonObject output;
    QJsonArray timings;
    try {
        // The command functions take args by value, so every repetition sees the same arguments,
        // and output keeps the last run's JSON. Nanoseconds become milliseconds: 2500000 ns is
        // 2.5.
        for (qint64 i = 0; i < repeat; ++i) {
            QElapsedTimer timer;
            timer.start();
            output = found->second.run(service, args);
            timings.append(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
    } catch (const UsageError& error) {
        print(stderr, QStringLiteral("%1\nUsage: corvant-probe %2 %3")
                          .arg(error.text, name, found->second.usage));
        return 2;
    } catch (const GitError& error) {
        output = QJsonObject{{QStringLiteral("error"), error.message()}};
        print(stdout, QString::fromUtf8(QJsonDocument(output).toJson(QJsonDocument::Compact)));
        return 1;
    }
    // Timing is added only when there is more than one run. After sorting, the median is the
    // element at size/2, which is the upper middle for an even count: runs of 4, 1, 3, 2 sort to
    // 1, 2, 3, 4 and give 3.
    if (repeat > 1) {
        QList<double> values;
        for (const auto& value : timings)
            values << value.toDouble();
        std::sort(values.begin(), values.end());
        double sum = 0;
        for (double v : values)
            sum += v;
        output.insert(QStringLiteral("timing"),
                      QJsonObject{{QStringLiteral("runs"), static_cast<qint64>(values.size())},
                                  {QStringLiteral("minMs"), values.first()},
                                  {QStringLiteral("medianMs"), values.at(values.size() / 2)},
                                  {QStringLiteral("maxMs"), values.last()},
                                  {QStringLiteral("meanMs"), sum / values.size()}});
    }
    print(stdout, QString::fromUtf8(QJsonDocument(output).toJson(QJsonDocument::Compact)));
    return 0;
}
