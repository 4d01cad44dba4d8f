/*
 * Finds, judges and writes the consent record in the settings folder. The folder is fixed at
 * construction, either passed in or resolved from the environment, and consentPath() joins it with
 * "consent.json". isAccepted() rejects anything that is not a regular file of bounded size, then
 * hands at most maxRecordSize + 1 bytes to acceptsRecord(), which holds every rule on the record's
 * content. accept() creates the folder, then writes the bytes from record() through
 * platform::writeFileReplacing() and returns its error text.
 */
#include "setup/onboarding/OnboardingStore.h"

#include "platform/FilePlatform.h"
#include "platform/OrderedJson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace corvant {

namespace {

// A record is two short texts; anything much larger is not one and is not read whole.
constexpr qint64 maxRecordSize = 64 * 1024;

} // namespace

OnboardingStore::OnboardingStore()
    : m_folder(defaultFolder()) {}

OnboardingStore::OnboardingStore(QString folder)
    : m_folder(std::move(folder)) {}

// Precedence: CORVANT_SETTINGS_DIR as given, else ".corvant" under HOME, else under USERPROFILE,
// else under the current working folder.
QString OnboardingStore::defaultFolder() {
    const QString configured = qEnvironmentVariable("CORVANT_SETTINGS_DIR");
    if (!configured.isEmpty())
        return configured;
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        home = qEnvironmentVariable("USERPROFILE");
    if (home.isEmpty())
        home = QDir::currentPath();
    return QDir(home).filePath(QStringLiteral(".corvant"));
}

QString OnboardingStore::consentPath() const {
    return QDir(m_folder).filePath(QStringLiteral("consent.json"));
}

bool OnboardingStore::isAccepted(const QString& revision) const {
    // Only a regular file is opened: a folder, a device or a pipe in its place (a pipe would
    // block the read) counts as no record.
    const QFileInfo info(consentPath());
    // 64 * 1024 = 65536 bytes at most.
    if (!info.isFile() || info.size() > maxRecordSize)
        return false;
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Reading one byte past the limit lets acceptsRecord() reject a file that grew after the size
    // check: 65537 bytes read is more than 65536.
    return acceptsRecord(file.read(maxRecordSize + 1), revision);
}

bool OnboardingStore::acceptsRecord(const QByteArray& bytes, const QString& revision) {
    if (bytes.size() > maxRecordSize)
        return false;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject object = document.object();
    const QJsonValue accepted = object.value(QStringLiteral("revision"));
    const QJsonValue at = object.value(QStringLiteral("acceptedAt"));
    // An empty revision is never accepted, even when the record's revision is empty too.
    if (!accepted.isString() || accepted.toString() != revision || revision.isEmpty() ||
        !at.isString())
        return false;
    // "acceptedAt" must only parse as an ISO date-time with milliseconds; its value is not
    // otherwise compared.
    return QDateTime::fromString(at.toString(), Qt::ISODateWithMs).isValid();
}

QByteArray OnboardingStore::record(const QString& revision, const QDateTime& acceptedAt) {
    OrderedJson object = OrderedJson::object();
    object.insert(QStringLiteral("revision"), revision);
    // Converted to UTC before formatting, so the stored text does not depend on the local time
    // zone of `acceptedAt`.
    object.insert(QStringLiteral("acceptedAt"), acceptedAt.toUTC().toString(Qt::ISODateWithMs));
    return object.toJson(OrderedJson::Format::Compact);
}

QString OnboardingStore::accept(const QString& revision, const QDateTime& now) const {
    // mkpath() also succeeds when the folder already exists; the error names the folder with the
    // platform's separators.
    if (!QDir().mkpath(m_folder))
        return QStringLiteral("Cannot create the folder ") + QDir::toNativeSeparators(m_folder);
    return platform::writeFileReplacing(consentPath(), record(revision, now));
}

} // namespace corvant
