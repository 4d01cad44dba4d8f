/*
 * Turns stored, unlocalised messages into the interface language and keeps that language as one
 * process-wide atomic value. localize tries, in order, a catalogue key or Russian catalogue text,
 * then a key followed by details, then, for English and Ukrainian only, Russian prefix
 * translations, counted messages and the compiled rewrite rules; when none applies, the text comes
 * back unchanged. The catalogue tables and the compiled rewrites are built once, on first use,
 * into function-local statics and are only read afterwards. Before a rewrite pattern's regular
 * expression runs, cheap literal checks taken from the pattern text rule out most texts.
 */
#include "ui/i18n/Localisation.h"

#include "ui/i18n/Plural.h"

#include <QRegularExpression>

#include <array>
#include <atomic>
#include <vector>

namespace corvant {

namespace {

// Relaxed ordering is enough because this single value guards no other data. It starts as Russian
// until setActiveLanguage runs.
std::atomic<Language> interfaceLanguage{Language::Russian};

// The enum's underlying value indexes TextTables::texts, so each Language must convert to 0, 1 or
// 2.
constexpr std::size_t languageIndex(Language language) {
    return static_cast<std::size_t>(language);
}

// The text tables as strings over the static data (no copies), and the row of every key.
struct TextTables {
    // Keys are views into the catalogue's static strings, and each one maps to its position in the
    // Russian list.
    QHash<QStringView, qsizetype> rowOfKey;
    // One column per language, indexed by languageIndex. A row number from rowOfKey is used in
    // every column, which relies on each language's catalogue listing its entries in the same
    // order as the Russian one.
    std::array<std::vector<QString>, 3> texts;
};

const TextTables& textTables() {
    // Built once, on the first call, by a thread-safe static initialiser. The strings wrap the
    // catalogue data with fromRawData, so that data must stay alive for the whole process.
    static const TextTables tables = [] {
        TextTables result;
        // The Russian list supplies the keys, so a key found only in another language's list gets
        // no row.
        const auto keys = catalogue::texts(Language::Russian);
        result.rowOfKey.reserve(static_cast<qsizetype>(keys.size()));
        for (std::size_t row = 0; row < keys.size(); ++row)
            result.rowOfKey.insert(keys[row].key, static_cast<qsizetype>(row));
        for (Language language : {Language::Russian, Language::English, Language::Ukrainian}) {
            auto& column = result.texts[languageIndex(language)];
            for (const catalogue::Entry& entry : catalogue::texts(language))
                column.push_back(QString::fromRawData(entry.text.constData(), entry.text.size()));
        }
        return result;
    }();
    return tables;
}

// The characters where literalStart and literalEnd stop. A backslash counts as syntax, so an
// escaped character also ends a literal run.
bool isRegexSyntax(QChar c) {
    return QStringView(u"\\^$.|?*+()[]{}").contains(c);
}

// The literal text every match must start with: the pattern's characters up to its first
// piece of syntax (without a character a quantifier makes optional).
QString literalStart(QStringView pattern) {
    // A leading "^" is skipped because it matches no text. For "abc (.+)" the scan stops at "("
    // and gives "abc ". For "ab?c" it stops at "?" and backs up one, giving "a", because "b" may
    // be absent.
    const qsizetype begin = pattern.startsWith(u'^') ? 1 : 0;
    qsizetype end = begin;
    while (end < pattern.size() && !isRegexSyntax(pattern[end]))
        ++end;
    // The end > begin test keeps a pattern that starts with a quantifier from backing up past its
    // own start.
    if (end < pattern.size() && end > begin && QStringView(u"?*+{").contains(pattern[end]))
        --end;
    return pattern.sliced(begin, end - begin).toString();
}

// The literal text every match must end with: the pattern's last characters before "$" that
// are neither syntax nor escaped.
QString literalEnd(QStringView pattern) {
    // For "(.+) done$" the backward scan stops at ")" and gives " done". For "a\d$" it stops
    // before "d", because a character after a backslash is an escape rather than a literal, so the
    // literal end is empty.
    const qsizetype end = pattern.endsWith(u'$') ? pattern.size() - 1 : pattern.size();
    qsizetype begin = end;
    while (begin > 0 && !isRegexSyntax(pattern[begin - 1]) &&
           !(begin >= 2 && pattern[begin - 2] == u'\\'))
        --begin;
    return pattern.sliced(begin, end - begin).toString();
}

// A catalogue rewrite together with what it needs at match time. rule points into the catalogue's
// data, which must outlive these compiled lists.
struct CompiledRewrite {
    const catalogue::Rewrite* rule = nullptr;
    QRegularExpression expression; // Pattern rules only
    QString mustStart;             // cheap checks before the expression runs
    QString mustEnd;
};

// Keeps the catalogue's order, which matters because localize returns the first rule that applies.
std::vector<CompiledRewrite> compileRewrites(Language language) {
    std::vector<CompiledRewrite> compiled;
    for (const catalogue::Rewrite& rule : catalogue::rewrites(language)) {
        CompiledRewrite entry;
        entry.rule = &rule;
        // \A and \z anchor the Russian pattern to the whole text, so a rule never matches just
        // part of a message. The non-capturing group keeps any alternatives inside it under both
        // anchors.
        if (rule.kind == catalogue::RewriteKind::Pattern) {
            // Matched against the whole text; "." and "$" do not reach across a line break.
            entry.expression.setPattern(QStringLiteral("(*ANYCRLF)\\A(?:") + rule.russian +
                                        QStringLiteral(")\\z"));
            Q_ASSERT(entry.expression.isValid()); // compiles it now, before any sharing
            // Taken from the unwrapped Russian pattern, because the added anchors and group would
            // end the literal scan at once.
            entry.mustStart = literalStart(rule.russian);
            entry.mustEnd = literalEnd(rule.russian);
        }
        compiled.push_back(std::move(entry));
    }
    return compiled;
}

// The first call compiles both lists, since both statics are declared before the switch. Russian
// gets the empty list because rewrites translate from Russian.
const std::vector<CompiledRewrite>& compiledRewrites(Language language) {
    static const std::vector<CompiledRewrite> english = compileRewrites(Language::English);
    static const std::vector<CompiledRewrite> ukrainian = compileRewrites(Language::Ukrainian);
    static const std::vector<CompiledRewrite> none;
    switch (language) {
    case Language::English:
        return english;
    case Language::Ukrainian:
        return ukrainian;
    case Language::Russian:
        break;
    }
    return none;
}

// The result template with $1..$9 replaced by the groups, in one pass (a group's own text is
// never expanded again).
QString expand(QStringView result, const QRegularExpressionMatch& match) {
    // A "$" followed by 1 to 9 takes that group's text; "$0", a "$" before any other character and
    // a trailing "$" are copied as they are. With the template "Deleted $1" and group 1 "main",
    // the output is "Deleted main".
    QString out;
    out.reserve(result.size() + match.capturedLength(0));
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result[i];
        if (c == u'$' && i + 1 < result.size() && result[i + 1] >= u'1' && result[i + 1] <= u'9') {
            // Only a single digit is read, so "$12" is group 1 followed by a literal "2". A group
            // that did not take part in the match adds nothing.
            out += match.capturedView(result[i + 1].unicode() - u'0');
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// Takes text by value so callers can move their string in and get it back. Only the first
// occurrence at or after start is replaced.
QString replaceFirst(QString text, QStringView from, QStringView to, qsizetype start = 0) {
    // An empty from would be found at start and insert to there, so an empty from means no
    // replacement.
    if (from.isEmpty())
        return text;
    const qsizetype at = text.indexOf(from, start);
    if (at >= 0)
        text.replace(at, from.size(), to.constData(), to.size());
    return text;
}

// The count of a counted message: the text between the two pieces, decimal digits only.
std::optional<qint64> countIn(const catalogue::CountedRewrite& rule, QStringView text) {
    // The text must be longer than both pieces together, so at least one character sits between
    // them. With start "A " and end " B", "A 12 B" gives 12, while "A 1x B" and "A  B" give
    // nothing.
    const qsizetype pieces = rule.russianStart.size() + rule.russianEnd.size();
    if (text.size() <= pieces || !text.startsWith(rule.russianStart) ||
        !text.endsWith(rule.russianEnd))
        return std::nullopt;
    const QStringView digits = text.sliced(rule.russianStart.size(), text.size() - pieces);
    for (const QChar c : digits) {
        // Rejecting everything but 0 to 9 excludes signs and spaces, which toLongLong would
        // otherwise accept.
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 count = digits.toLongLong(&ok);
    // ok is false when the digits overflow qint64, for example twenty nines, and then no count is
    // returned.
    return ok ? std::optional<qint64>(count) : std::nullopt;
}

std::optional<QString> applyRewrite(const CompiledRewrite& compiled, const QString& text) {
    const catalogue::Rewrite& rule = *compiled.rule;
    switch (rule.kind) {
    case catalogue::RewriteKind::Pattern: {
        // Every match must begin with mustStart and end with mustEnd, so a text that fails these
        // string tests is rejected without running the expression.
        if (!text.startsWith(compiled.mustStart) || !text.endsWith(compiled.mustEnd))
            return std::nullopt;
        const QRegularExpressionMatch match = compiled.expression.match(text);
        if (!match.hasMatch())
            return std::nullopt;
        return expand(rule.result, match);
    }
    case catalogue::RewriteKind::Prefix: {
        if (!text.startsWith(rule.russian))
            return std::nullopt;
        // The Russian prefix is swapped for the result and the rest is kept. For example, prefix
        // "X: " with result "Y: " turns "X: foo" into "Y: foo".
        QString out = rule.result.toString() + QStringView(text).sliced(rule.russian.size());
        for (const catalogue::Replacement& next : rule.then)
            out = replaceFirst(std::move(out), next.from, next.to, rule.result.size());
        return out;
    }
    case catalogue::RewriteKind::Wrap: {
        // The two pieces must not overlap: "Добавляю в индекс…" is no wrap of anything.
        if (text.size() < rule.russian.size() + rule.russianEnd.size() ||
            !text.startsWith(rule.russian) || !text.endsWith(rule.russianEnd))
            return std::nullopt;
        const QStringView middle = QStringView(text).sliced(
            rule.russian.size(), text.size() - rule.russian.size() - rule.russianEnd.size());
        // Only the two ends are swapped; the middle is kept untranslated.
        return rule.result.toString() + middle + rule.resultEnd;
    }
    }
    // Reached only for a kind outside the three handled cases.
    return std::nullopt;
}

} // namespace

bool englishActive() {
    // All three readers load the one atomic, so each sees a whole Language value. Two separate
    // calls may still see different languages if another thread sets it between them.
    return interfaceLanguage.load(std::memory_order_relaxed) == Language::English;
}

bool ukrainianActive() {
    return interfaceLanguage.load(std::memory_order_relaxed) == Language::Ukrainian;
}

Language activeLanguage() {
    return interfaceLanguage.load(std::memory_order_relaxed);
}

void setActiveLanguage(bool english, bool ukrainian) {
    interfaceLanguage.store(ukrainian ? Language::Ukrainian
                            : english ? Language::English
                                      : Language::Russian,
                            std::memory_order_relaxed);
}

// The comparison is exact and case-sensitive, so "EN" or "en_US" gives Russian.
Language languageFromCode(QStringView code) {
    if (code == u"en")
        return Language::English;
    if (code == u"uk")
        return Language::Ukrainian;
    return Language::Russian;
}

// The inverse of languageFromCode: each code returned here parses back to the same Language.
QString languageCode(Language language) {
    switch (language) {
    case Language::English:
        return QStringLiteral("en");
    case Language::Ukrainian:
        return QStringLiteral("uk");
    case Language::Russian:
        break;
    }
    return QStringLiteral("ru");
}

// Only the language is used, not the territory, so en_GB and en_US both give English.
Language languageOf(const QLocale& locale) {
    switch (locale.language()) {
    case QLocale::English:
        return Language::English;
    case QLocale::Ukrainian:
        return Language::Ukrainian;
    default:
        return Language::Russian;
    }
}

// The steps run from the cheapest exact lookups to regular expressions, and the first step that
// produces a result returns it.
QString localize(const QString& text, std::optional<bool> englishOverride,
                 std::optional<bool> ukrainianOverride) {
    const Language active = activeLanguage(); // one read: both flags from the same moment
    // A given override replaces the process-wide flag. If both flags end up true, Ukrainian is
    // chosen below.
    const bool ukrainian = ukrainianOverride.value_or(active == Language::Ukrainian);
    const bool english = englishOverride.value_or(active == Language::English);
    const Language language = ukrainian ? Language::Ukrainian
                              : english ? Language::English
                                        : Language::Russian;
    const TextTables& tables = textTables();
    const auto& column = tables.texts[languageIndex(language)];

    // A Russian catalogue text stands for its key; otherwise the text may be a key itself.
    const auto& reverse = catalogue::reverseTable();
    const auto known = reverse.constFind(QStringView(text));
    // reverseTable maps a Russian catalogue text to its key; when the text is not in it, the text
    // itself is tried as a key. Both paths lead to the same row, so a Russian text and its key
    // translate alike.
    const QStringView key = known != reverse.cend() ? *known : QStringView(text);
    if (const auto row = tables.rowOfKey.constFind(key); row != tables.rowOfKey.cend())
        return column[static_cast<std::size_t>(*row)];

    // A key followed by details.
    for (QStringView prefixed : catalogue::prefixedKeys()) {
        // The key must be followed by at least one character, and that character must be ":" or a
        // line break, so a longer key or word that merely starts the same way is not taken for it.
        // The separator and the details are appended untranslated.
        if (text.size() > prefixed.size() && text.startsWith(prefixed) &&
            (text[prefixed.size()] == u':' || text[prefixed.size()] == u'\n')) {
            const auto row = tables.rowOfKey.value(prefixed);
            return column[static_cast<std::size_t>(row)] +
                   QStringView(text).sliced(prefixed.size());
        }
    }

    // All the remaining steps translate from Russian, so a Russian target has nothing more to do.
    if (language == Language::Russian)
        return text;

    // Rows are tried in catalogue order and the first matching prefix wins, so a shorter prefix
    // listed earlier shadows any longer one that starts with it.
    for (const catalogue::PrefixTranslation& row : catalogue::prefixTranslations()) {
        if (text.startsWith(row.russian)) {
            const QStringView replacement =
                language == Language::Ukrainian ? row.ukrainian : row.english;
            // What follows the prefix (often another stored message) is localised too.
            const QString rest = text.sliced(row.russian.size());
            // The recursion passes the resolved flags as overrides, so the rest uses the same
            // language even if the process-wide one changes in the meantime.
            return replacement.toString() + localize(rest, english, ukrainian);
        }
    }

    for (const catalogue::CountedRewrite& rule : catalogue::countedRewrites()) {
        // counted picks the plural form in the target language. For example, a count of 3 in
        // Ukrainian takes the Few template.
        if (const std::optional<qint64> count = countIn(rule, text))
            return counted(*count, *rule.phrase, language);
    }

    for (const CompiledRewrite& rewrite : compiledRewrites(language)) {
        auto result = applyRewrite(rewrite, text);
        if (!result)
            continue;
        // A plain prefix is often followed by another stored message: localise that too.
        const catalogue::Rewrite& rule = *rewrite.rule;
        // This reads then[0], so each Prefix rule needs at least one entry in then; an empty first
        // from marks a plain prefix with no edits. The rest is localised only when that changes
        // it; otherwise the plain rewrite result is returned.
        if (rule.kind == catalogue::RewriteKind::Prefix && rule.then[0].from.isEmpty()) {
            const QString rest = text.sliced(rule.russian.size());
            const QString localizedRest = localize(rest, english, ukrainian);
            if (localizedRest != rest)
                return rule.result.toString() + localizedRest;
        }
        return *std::move(result);
    }
    return text;
}

QString localize(const QString& text, const QLocale& locale) {
    const Language language = languageOf(locale);
    // Both overrides are always given here, so the process-wide language plays no part.
    return localize(text, language == Language::English, language == Language::Ukrainian);
}

// Unlike localize, nothing is looked up here: the caller supplies all three texts.
QString setupText(const QLocale& locale, const QString& russian, const QString& ukrainian,
                  const QString& english) {
    switch (languageOf(locale)) {
    case Language::English:
        return english;
    case Language::Ukrainian:
        return ukrainian;
    case Language::Russian:
        break;
    }
    return russian;
}

} // namespace corvant
