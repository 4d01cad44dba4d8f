/*
 * Turns the process arguments into one decision before any window exists: run, print help, print
 * the version, or fail with a message. Every user-facing text exists in Russian, Ukrainian and
 * English, and pick chooses one by the language passed in. terminalLanguage derives that language
 * from the system locale. Help wins over version, and both win over any folder problem, because
 * they are checked before the positional arguments.
 */
#include "shell/state/StartOptions.h"

#include "CorvantVersion.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace corvant {

namespace {

QString pick(Language language, const char16_t* russian, const char16_t* ukrainian,
             const char16_t* english) {
    // Russian is also the fallback: any Language value not matched above leaves the switch and
    // reaches the last return.
    switch (language) {
    case Language::English:
        return QString::fromUtf16(english);
    case Language::Ukrainian:
        return QString::fromUtf16(ukrainian);
    case Language::Russian:
        break;
    }
    return QString::fromUtf16(russian);
}

QString helpText(Language language) {
    return pick(language,
                u"Использование: corvant [ПАРАМЕТРЫ] [ПАПКА]\n"
                u"Git-клиент для рабочего стола. Открывает репозиторий, в котором лежит ПАПКА,\n"
                u"а без неё — последний открытый.\n\n"
                u"  -h, --help       показать эту справку и выйти\n"
                u"  -v, --version    показать версию и выйти\n"
                u"  --               дальше только папка, даже если она начинается с «-»\n",
                u"Використання: corvant [ПАРАМЕТРИ] [ТЕКА]\n"
                u"Git-клієнт для робочого столу. Відкриває репозиторій, у якому лежить ТЕКА,\n"
                u"а без неї — останній відкритий.\n\n"
                u"  -h, --help       показати цю довідку й вийти\n"
                u"  -v, --version    показати версію й вийти\n"
                u"  --               далі лише тека, навіть якщо вона починається з «-»\n",
                u"Usage: corvant [OPTIONS] [FOLDER]\n"
                u"A desktop Git client. Opens the repository that contains FOLDER, or the last\n"
                u"one opened when none is given.\n\n"
                u"  -h, --help       show this help and exit\n"
                u"  -v, --version    show the version and exit\n"
                u"  --               only the folder follows, even if it starts with \"-\"\n");
}

StartOptions failure(const QString& message, Language language) {
    StartOptions options;
    options.action = StartOptions::Action::Fail;
    // The output is two lines, each ending in a newline, such as "corvant: no such folder: x" then
    // "See: corvant --help". The Fail action gives exit code 2.
    options.output = QStringLiteral("corvant: ") + message + u'\n' +
                     pick(language, u"Справка: corvant --help", u"Довідка: corvant --help",
                          u"See: corvant --help") +
                     u'\n';
    return options;
}

} // namespace

StartOptions parseStartOptions(const QStringList& arguments, Language language) {
    QCommandLineParser parser;
    // Single-dash words are read as long options, so "-help" matches help and "-xy" is reported as
    // the unknown option "xy" rather than as -x and -y.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("folder"), QString());
    // The program's name is never an option, even an empty one.
    QStringList all = arguments;
    if (all.isEmpty())
        all << QStringLiteral("corvant");
    if (!parser.parse(all)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString name = unknown.first();
            // One-letter names are shown with one dash and longer ones with two: "-x" shows as
            // "-x", while "-foo" and "--foo" both show as "--foo".
            const QString shown =
                (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
            return failure(pick(language, u"неизвестный параметр: %1", u"невідомий параметр: %1",
                                u"unknown option: %1")
                               .arg(shown),
                           language);
        }
        // Any other parse error reuses the parser's own errorText.
        return failure(parser.errorText(), language);
    }
    if (parser.isSet(help)) {
        StartOptions options;
        options.action = StartOptions::Action::PrintHelp;
        options.output = helpText(language);
        return options;
    }
    if (parser.isSet(version)) {
        StartOptions options;
        options.action = StartOptions::Action::PrintVersion;
        options.output = QStringLiteral("corvant " CORVANT_VERSION "\n");
        return options;
    }
    const QStringList folders = parser.positionalArguments();
    // For example, "corvant a b" fails with "only one folder can be opened, 2 were given".
    if (folders.size() > 1)
        return failure(pick(language, u"можно открыть только одну папку, а указано %1",
                            u"можна відкрити лише одну теку, а вказано %1",
                            u"only one folder can be opened, %1 were given")
                           .arg(folders.size()),
                       language);
    StartOptions options;
    // With no folder the action stays Run and the folder stays empty, which means reopen the last
    // repository.
    if (folders.isEmpty())
        return options;
    const QString given = folders.first();
    const QFileInfo info(given);
    // An empty argument, as in corvant "", is refused rather than read as the current folder. A
    // relative path is checked against the current working directory.
    if (given.isEmpty() || !info.exists())
        return failure(
            pick(language, u"нет такой папки: %1", u"немає такої теки: %1", u"no such folder: %1")
                .arg(given),
            language);
    // A file (from a file manager's "Open with") stands for the folder it lies in.
    options.folder = QDir::cleanPath(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
    return options;
}

Language terminalLanguage() {
    // Only the language is consulted, not the territory. Every other language gives English.
    switch (QLocale::system().language()) {
    case QLocale::Russian:
        return Language::Russian;
    case QLocale::Ukrainian:
        return Language::Ukrainian;
    default:
        return Language::English;
    }
}

} // namespace corvant
