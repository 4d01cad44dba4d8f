#pragma once

#include <QList>
#include <QStringView>

#include <optional>

namespace corvant {

// How well a typed query matches a text: every query character appears in the text in order,
// ignoring case. Higher scores are better matches.
struct FuzzyMatch {
    int score = 0;
    QList<int> positions; // the matched characters of the text, ascending
};

// Nothing when the query's characters do not all appear in order. An empty query matches
// everything with score 0. Prefers, in this order: the whole text, a prefix, runs of adjacent
// characters, and characters at the start of words; fewer skipped characters score higher.
std::optional<FuzzyMatch> fuzzyMatch(QStringView query, QStringView text);

} // namespace corvant
