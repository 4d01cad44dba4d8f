#pragma once

// The legal documents shipped with the program (usage rules, terms of use, privacy policy) in
// Russian, Ukrainian and English, and the revision that ties an acceptance to their wording.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvant {

class LegalDocuments {
public:
    // The revision of the documents this program ships: 64 lower-case hexadecimal digits, the
    // digest that contentRevision() gives for the shipped texts. The shipped file states it too.
    static QString builtInRevision();
    // "rules", "terms", "privacy", in the order they are offered.
    static const QStringList& documentKeys();
    // "ru", "uk", "en": every document carries these.
    static const QStringList& languageCodes();
    // Where the shipped file is: the resource ":/assets/legal/documents.json".
    static QString resourcePath();

    // The shipped file, read and checked against builtInRevision().
    struct Loaded;
    static Loaded load();
    // A documents file's bytes, checked against `expectedRevision`: a JSON object whose
    // "revision" equals it and whose "documents" holds every document in every language.
    static Loaded parse(const QByteArray& bytes, const QString& expectedRevision);

    // SHA-256, in lower-case hex, over each document's text in every language, in the order
    // of documentKeys() and languageCodes(): for each, the UTF-8 bytes of key, NUL, language,
    // NUL, the text's length in bytes in decimal, NUL, then the text. A change of any text
    // changes it.
    static QString contentRevision(const QHash<QString, QHash<QString, QString>>& documents);

    const QString& revision() const { return m_revision; }
    // The text of a document in a language; a language the file lacks falls back to Russian.
    QString text(const QString& document, const QString& language) const;

private:
    QString m_revision;
    QHash<QString, QHash<QString, QString>> m_documents;
};

struct LegalDocuments::Loaded {
    std::optional<LegalDocuments> documents;
    QString error; // set when `documents` is not
};

} // namespace corvant
