#pragma once

// The localisation catalogue as data: the three text tables, what the reverse table is made
// of, the prefixed keys, the prefix translations and the rewrite rules of English and
// Ukrainian. Localisation.h holds the functions that use it.

#include <QHash>
#include <QStringView>

#include <array>
#include <cstdint>
#include <span>

namespace corvant {

enum class Language : std::uint8_t { Russian, English, Ukrainian };

struct CountedPhrase; // Plural.h

namespace catalogue {

inline constexpr qsizetype keyCount = 370;

struct Entry {
    QStringView key;
    QStringView text;
};

// The text table of a language: every key once, all three tables in the same order.
std::span<const Entry> texts(Language language);

// Keys whose Russian text is not recognised as theirs.
std::span<const QStringView> keysWithoutReverseEntry();

// Earlier Russian wordings of reworded keys. A reworded key is known to the reverse table by
// its earlier wording only.
struct EarlierWording {
    QStringView text;
    QStringView key;
};
std::span<const EarlierWording> earlierWordings();

// Russian text → key: the Russian text of every key except the two lists above, and the
// earlier wordings. Built once; the views point into the static tables.
const QHash<QStringView, QStringView>& reverseTable();

// Keys that may start a message, followed by ":" or a line break and details.
std::span<const QStringView> prefixedKeys();

// Russian prefixes replaced for English and Ukrainian before the rewrite rules are tried.
struct PrefixTranslation {
    QStringView russian;
    QStringView ukrainian;
    QStringView english;
};
std::span<const PrefixTranslation> prefixTranslations();

enum class RewriteKind : std::uint8_t {
    Pattern, // whole-text regular expression; $1..$3 in the result take its groups
    Prefix,  // the text starts with `russian`, which becomes `result`
    Wrap,    // the text starts with `russian` and ends with `russianEnd`; the middle stays
};

struct Replacement {
    QStringView from;
    QStringView to;
};

struct Rewrite {
    RewriteKind kind;
    QStringView russian;
    QStringView russianEnd; // Wrap only
    QStringView result;
    QStringView resultEnd; // Wrap only
    // Prefix only: replacements of the first occurrence, applied in order after the prefix.
    std::array<Replacement, 2> then{};
};

// The rewrite rules of a language in the order they are tried; none for Russian.
std::span<const Rewrite> rewrites(Language language);

// A Russian message built around a count: `russianStart`, the count in decimal digits, then
// `russianEnd`. English and Ukrainian show `phrase` in the grammatical number of the count.
struct CountedRewrite {
    QStringView russianStart;
    QStringView russianEnd;
    const CountedPhrase* phrase = nullptr;
};
std::span<const CountedRewrite> countedRewrites();

namespace detail {
std::span<const Entry> russianTexts();
std::span<const Entry> englishTexts();
std::span<const Entry> ukrainianTexts();
} // namespace detail

} // namespace catalogue

} // namespace corvant
