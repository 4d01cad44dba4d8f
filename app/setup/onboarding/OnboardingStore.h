#pragma once

// The record of the legal documents' acceptance on this computer: "consent.json" in the settings
// folder, holding the accepted revision and the moment of acceptance.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace corvant {

// How the consent dialog ended: the current documents had been accepted on this computer
// before (it closed by itself), or the user accepted them now.
enum class ConsentResult { Existing, Accepted };

class OnboardingStore {
public:
    // The settings folder: CORVANT_SETTINGS_DIR when set, else ".corvant" in the home folder
    // (HOME, else USERPROFILE, else the working folder), as for the settings file. Touches
    // nothing on disk.
    OnboardingStore();
    explicit OnboardingStore(QString folder);

    static QString defaultFolder();
    const QString& folder() const { return m_folder; }
    QString consentPath() const;

    // True only when the consent file is a readable regular file holding a JSON object whose
    // "revision" is `revision` and whose "acceptedAt" is a text that reads as a date-time.
    // Anything else, including a missing file, is false; reading never fails.
    bool isAccepted(const QString& revision) const;
    // The same judgement on a record's bytes.
    static bool acceptsRecord(const QByteArray& bytes, const QString& revision);

    // Records the acceptance of `revision` at `now` (UTC): creates the folder, then replaces the
    // consent file in one step through a flushed temporary file. Returns an error text, empty
    // on success; on failure the old record, if any, is left as it was.
    QString accept(const QString& revision,
                   const QDateTime& now = QDateTime::currentDateTimeUtc()) const;
    // The record as written: {"revision":…,"acceptedAt":…} in this order, compact UTF-8.
    static QByteArray record(const QString& revision, const QDateTime& acceptedAt);

private:
    QString m_folder;
};

} // namespace corvant
