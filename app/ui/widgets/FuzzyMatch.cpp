#include "ui/widgets/FuzzyMatch.h"

#include <QString>

namespace corvant {

namespace {

bool wordStart(QStringView text, qsizetype at) {
    if (at == 0)
        return true;
    const QChar before = text[at - 1];
    const QChar here = text[at];
    if (!before.isLetterOrNumber())
        return true;
    return before.isLower() && here.isUpper(); // camelCase
}

// Scores the match that takes, for each query character, the next occurrence at or after
// `from` in the text, preferring the start of a word when one follows soon enough.
std::optional<FuzzyMatch> matchFrom(QStringView query, QStringView text, qsizetype from) {
    FuzzyMatch match;
    qsizetype at = from;
    for (qsizetype q = 0; q < query.size(); ++q) {
        const QChar wanted = query[q].toCaseFolded();
        qsizetype found = -1;
        for (qsizetype i = at; i < text.size(); ++i) {
            if (text[i].toCaseFolded() != wanted)
                continue;
            if (found < 0)
                found = i;
            // Right after the previous match, or at a word start: take it.
            if (i == at || wordStart(text, i)) {
                found = i;
                break;
            }
        }
        if (found < 0)
            return std::nullopt;
        match.positions.append(static_cast<int>(found));
        at = found + 1;
    }
    int score = 0;
    for (qsizetype k = 0; k < match.positions.size(); ++k) {
        const int position = match.positions[k];
        score += 10;
        if (wordStart(text, position))
            score += 20;
        if (k > 0 && match.positions[k - 1] == position - 1)
            score += 30; // a run of adjacent letters
        else if (k > 0)
            score -= std::min(2 * (position - match.positions[k - 1] - 1), 20);
    }
    if (!match.positions.isEmpty() && match.positions.first() == 0)
        score += 30;
    score -= std::min<int>(static_cast<int>(text.size() - query.size()), 20) / 4;
    match.score = score;
    return match;
}

} // namespace

std::optional<FuzzyMatch> fuzzyMatch(QStringView query, QStringView text) {
    const QStringView trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return FuzzyMatch{};
    if (trimmed.size() > text.size())
        return std::nullopt;
    if (trimmed.compare(text, Qt::CaseInsensitive) == 0) {
        FuzzyMatch whole;
        whole.score = 100000;
        for (int i = 0; i < text.size(); ++i)
            whole.positions.append(i);
        return whole;
    }
    // Spaces separate words of the query; the text may separate them with anything.
    QString compact = trimmed.toString();
    compact.remove(u' ');
    const QStringView letters(compact);
    // Try each place where the first character starts a word (and the first occurrence), keep
    // the best: "nb" should take "New Branch", not "braNch … B".
    std::optional<FuzzyMatch> best;
    const QChar first = letters[0].toCaseFolded();
    bool triedFirst = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].toCaseFolded() != first || (triedFirst && !wordStart(text, i)))
            continue;
        triedFirst = true;
        std::optional<FuzzyMatch> candidate = matchFrom(letters, text, i);
        if (!candidate)
            break; // a later start cannot match either
        if (!best || candidate->score > best->score)
            best = std::move(candidate);
    }
    if (best && text.startsWith(trimmed, Qt::CaseInsensitive))
        best->score += 1000;
    return best;
}

} // namespace corvant
