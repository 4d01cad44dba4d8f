/*
 * Prints how localize renders a text for a language code, through one registered command.
 */
#include "Probe.h"

#include "ui/i18n/Localisation.h"

namespace corvant::probe {

namespace {

QJsonObject localizeCommand(GitService&, QStringList args) {
    if (args.size() != 2)
        throw UsageError{QStringLiteral("expected a language and one text")};
    const QString& code = args.at(0);
    // The code is checked against the three accepted values before languageFromCode sees it, and
    // localize then gets two flags: whether the language is English and whether it is Ukrainian.
    if (code != u"ru" && code != u"en" && code != u"uk")
        throw UsageError{QStringLiteral("the language is one of ru, en, uk")};
    const Language language = languageFromCode(code);
    return QJsonObject{{QStringLiteral("text"), localize(args.at(1), language == Language::English,
                                                         language == Language::Ukrainian)}};
}

const bool registered =
    registerCommand({QStringLiteral("localize"), QStringLiteral("<ru|en|uk> <text>"),
                     QStringLiteral("prints the text as the interface shows it in that language"),
                     localizeCommand});

} // namespace

} // namespace corvant::probe
