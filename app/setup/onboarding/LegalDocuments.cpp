/*
 * Loads the shipped legal texts from a Qt resource, checks them and computes the digest that ties
 * an acceptance to their wording. load() registers the resource, opens it, refuses a file over
 * maxFileSize and hands the bytes to parse(). parse() demands a JSON object whose "revision"
 * matches the expected one and whose "documents" has a string for every pair of documentKeys() and
 * languageCodes(); any failure returns no documents and an error text. contentRevision() hashes
 * the texts in that same fixed order, and text() serves a loaded text with a Russian fallback.
 */
#include "setup/onboarding/LegalDocuments.h"

#include "setup/onboarding/LegalRevision.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

// Q_INIT_RESOURCE cannot be expanded inside a namespace, so it sits in this global helper, which
// load() calls before each read.
static void initLegalResources() {
    Q_INIT_RESOURCE(LegalDocuments);
}

namespace corvant {

namespace {

// The file refuses to load when it states another revision: the program would otherwise record
// an acceptance of texts it does not show.
const QString outOfDate = QStringLiteral("Bundled legal documents are out of date");

// Larger than any honest documents file; a bigger one is not read into memory.
constexpr qint64 maxFileSize = 1 << 20;

} // namespace

QString LegalDocuments::builtInRevision() {
    return legalDocumentsRevision();
}

const QStringList& LegalDocuments::documentKeys() {
    static const QStringList keys{QStringLiteral("rules"), QStringLiteral("terms"),
                                  QStringLiteral("privacy")};
    return keys;
}

const QStringList& LegalDocuments::languageCodes() {
    static const QStringList codes{QStringLiteral("ru"), QStringLiteral("uk"),
                                   QStringLiteral("en")};
    return codes;
}

QString LegalDocuments::resourcePath() {
    return QStringLiteral(":/assets/legal/documents.json");
}

LegalDocuments::Loaded LegalDocuments::load() {
    initLegalResources();
    QFile file(resourcePath());
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, file.errorString()};
    // Checked before readAll() so that nothing over 1 << 20 = 1048576 bytes is read into memory.
    if (file.size() > maxFileSize)
        return {std::nullopt, QStringLiteral("The legal documents file is too large")};
    return parse(file.readAll(), builtInRevision());
}

LegalDocuments::Loaded LegalDocuments::parse(const QByteArray& bytes,
                                             const QString& expectedRevision) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return {std::nullopt, error.errorString()};
    if (!document.isObject())
        return {std::nullopt, QStringLiteral("The legal documents file is not a JSON object")};
    const QJsonObject root = document.object();
    // A missing or non-string "revision" reads as an empty text, so it fails here unless
    // expectedRevision is empty as well.
    if (root.value(QStringLiteral("revision")).toString() != expectedRevision)
        return {std::nullopt, outOfDate};
    // A missing or non-object "documents" becomes an empty object, so the first check below fails
    // with "lacks rules/ru".
    const QJsonObject texts = root.value(QStringLiteral("documents")).toObject();
    LegalDocuments loaded;
    // The stored revision is the expected one, which the check above has shown equals the file's
    // own.
    loaded.m_revision = expectedRevision;
    for (const QString& key : documentKeys()) {
        const QJsonObject languages = texts.value(key).toObject();
        for (const QString& language : languageCodes()) {
            const QJsonValue value = languages.value(language);
            // Pairs are checked in key order, then language order, and the first absent or
            // non-string one is named: "terms" lacking "uk" gives "The legal documents file lacks
            // terms/uk".
            if (!value.isString())
                return {std::nullopt,
                        QStringLiteral("The legal documents file lacks ") + key + u'/' + language};
            loaded.m_documents[key][language] = value.toString();
        }
    }
    return {std::move(loaded), {}};
}

QString LegalDocuments::contentRevision(const QHash<QString, QHash<QString, QString>>& documents) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& key : documentKeys()) {
        for (const QString& language : languageCodes()) {
            const QByteArray text = documents.value(key).value(language).toUtf8();
            // The byte length and the NUL separators frame each text, so moving characters from
            // one text into the next changes the digest. For key "rules", language "ru" and text
            // "Hi" the bytes are "rules", NUL, "ru", NUL, "2", NUL, then "Hi". An absent pair
            // hashes as an empty text of length 0.
            const QByteArray head = key.toUtf8() + '\0' + language.toUtf8() + '\0' +
                                    QByteArray::number(text.size()) + '\0';
            hash.addData(head);
            hash.addData(text);
        }
    }
    // toHex() gives lower-case digits, two per byte: 64 characters for the 32-byte SHA-256 result.
    return QString::fromLatin1(hash.result().toHex());
}

QString LegalDocuments::text(const QString& document, const QString& language) const {
    const QHash<QString, QString> languages = m_documents.value(document);
    const auto found = languages.constFind(language);
    // An unknown document yields an empty map, so the result is an empty text.
    return found != languages.cend() ? *found : languages.value(QStringLiteral("ru"));
}

} // namespace corvant
