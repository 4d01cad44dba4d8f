// The consent record and the shipped legal documents: which records count as an acceptance,
// how one is written, and that the documents the program ships are the ones its revision names.

#include "setup/onboarding/LegalDocuments.h"
#include "setup/onboarding/OnboardingStore.h"
#include "setup/onboarding/ThirdPartyLicenses.h"
#include "support/RepoFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace corvant;

namespace {

// The revision that every record and parse in these tests is checked against; it is also the
// expected revision handed to LegalDocuments::parse further down.
const QString revision =
    QStringLiteral("3f0c9a7e61d24b58a91e0f7c3d6b2a4e8f1c5d7b9a0e2f4c6d8b1a3e5f7c9d0b");

// Writes the bytes in one call and reports success only if all of them were written, so a short
// write fails the caller's QVERIFY instead of leaving a partial record to be tested.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(bytes) == bytes.size();
}

} // namespace

class OnboardingStoreTest : public QObject {
    Q_OBJECT

private slots:
    // Isolates the environment before any store is built, so that OnboardingStore() without a
    // folder cannot reach a real settings folder.
    void initTestCase() { test::isolateEnvironment(); }

    // Each row pairs the raw bytes of a record file with whether the current revision counts as
    // accepted; only the first two rows are acceptances, and every other row breaks the record in
    // one way.
    void recordsThatAreNotAnAcceptance_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("accepted");
        const QByteArray rev = revision.toUtf8();
        QTest::newRow("valid") << "{\"revision\":\"" + rev +
                                      "\",\"acceptedAt\":\"2026-03-01T10:00:00.123Z\"}"
                               << true;
        QTest::newRow("valid, keys swapped, no fraction")
            << "{\"acceptedAt\":\"2026-03-01T10:00:00Z\",\"revision\":\"" + rev + "\"}" << true;
        // Only the revision differs from an acceptance, so the store compares revisions exactly
        // and takes no record of another one.
        QTest::newRow("older revision")
            << QByteArray("{\"revision\":"
                          "\"0000000000000000000000000000000000000000000000000000000000000000\","
                          "\"acceptedAt\":\"2026-03-01T10:00:00Z\"}")
            << false;
        // Same digits with letters upper-cased; rejecting it shows the revision comparison is
        // case-sensitive.
        QTest::newRow("revision in upper case")
            << "{\"revision\":\"" + rev.toUpper() + "\",\"acceptedAt\":\"2026-03-01T10:00:00Z\"}"
            << false;
        QTest::newRow("revision not a text")
            << QByteArray("{\"revision\":42,\"acceptedAt\":\"2026-03-01T10:00:00Z\"}") << false;
        QTest::newRow("acceptedAt missing") << "{\"revision\":\"" + rev + "\"}" << false;
        QTest::newRow("acceptedAt a number")
            << "{\"revision\":\"" + rev + "\",\"acceptedAt\":1767225600}" << false;
        QTest::newRow("acceptedAt null")
            << "{\"revision\":\"" + rev + "\",\"acceptedAt\":null}" << false;
        QTest::newRow("acceptedAt not a date")
            << "{\"revision\":\"" + rev + "\",\"acceptedAt\":\"yesterday\"}" << false;
        QTest::newRow("acceptedAt empty")
            << "{\"revision\":\"" + rev + "\",\"acceptedAt\":\"\"}" << false;
        // A well-formed timestamp on a day that does not exist, so the date must be checked as a
        // real calendar date and not only by its shape.
        QTest::newRow("acceptedAt impossible day")
            << "{\"revision\":\"" + rev + "\",\"acceptedAt\":\"2026-02-30T10:00:00Z\"}" << false;
        QTest::newRow("an array") << "[\"" + rev + "\",\"2026-03-01T10:00:00Z\"]" << false;
        QTest::newRow("a string") << "\"" + rev + "\"" << false;
        QTest::newRow("empty file") << QByteArray() << false;
        QTest::newRow("truncated")
            << "{\"revision\":\"" + rev + "\",\"acceptedAt\":\"2026-03" << false;
        // The length 17 is given explicitly because the data starts with a NUL byte; built from
        // the literal alone, the array would end at that first byte and be empty.
        QTest::newRow("binary junk")
            << QByteArray("\x00\xff\xfe{\x01\x80\"revision\"", 17) << false;
        // Otherwise a valid acceptance with 70 × 1024 = 71680 padding bytes, so it is rejected for
        // its size alone.
        QTest::newRow("far too large")
            << "{\"revision\":\"" + rev + "\",\"acceptedAt\":\"2026-03-01T10:00:00Z\",\"pad\":\"" +
                   QByteArray(70 * 1024, 'x') + "\"}"
            << false;
    }

    // Each row goes through both ways in: reading the file from the store's folder and the static
    // check on the bytes; both must give the same verdict.
    void recordsThatAreNotAnAcceptance() {
        QFETCH(QByteArray, content);
        QFETCH(bool, accepted);
        QTemporaryDir folder;
        OnboardingStore store(folder.path());
        QVERIFY(writeFile(store.consentPath(), content));
        QCOMPARE(store.isAccepted(revision), accepted);
        QCOMPARE(OnboardingStore::acceptsRecord(content, revision), accepted);
    }

    void noRegularFileIsNoAcceptance() {
        QTemporaryDir folder;
        OnboardingStore store(folder.path());
        QVERIFY(!store.isAccepted(revision)); // missing
        // A store whose folder does not exist at all also reports no acceptance and does not fail.
        QVERIFY(!OnboardingStore(folder.filePath("absent/deeper")).isAccepted(revision));
        // A folder in the record's place.
        QVERIFY(QDir().mkpath(store.consentPath()));
        QVERIFY(!store.isAccepted(revision));
        // Writing over it fails with a message and leaves it a folder.
        QVERIFY(!store.accept(revision).isEmpty());
        QVERIFY(QFileInfo(store.consentPath()).isDir());
        // The folder must go before mkfifo can create the pipe at the same path.
        QVERIFY(QDir().rmdir(store.consentPath()));
        // A pipe nobody writes to: opening it would block, so it is not opened.
        QVERIFY(::mkfifo(QFile::encodeName(store.consentPath()).constData(), 0600) == 0);
        QVERIFY(!store.isAccepted(revision));
    }

    void acceptanceReplacesAnOlderRecord() {
        QTemporaryDir folder;
        // The folder and its parent do not exist yet, so the first accept has to create them.
        OnboardingStore store(folder.filePath("new/settings"));
        const QDateTime first(QDate(2026, 1, 2), QTime(3, 4, 5, 678), Qt::UTC);
        // accept returns an empty string on success and a message otherwise; an explicit time is
        // passed so the written text can be compared exactly.
        QCOMPARE(store.accept(QStringLiteral("old"), first), QString());
        // A record for another revision is valid on disk but is no acceptance of the current
        // revision.
        QVERIFY(!store.isAccepted(revision));
        QVERIFY(store.isAccepted(QStringLiteral("old")));

        // 10 milliseconds are written as ".010", three digits with leading zeros, as the
        // comparison below expects.
        const QDateTime second(QDate(2026, 5, 6), QTime(7, 8, 9, 10), Qt::UTC);
        QCOMPARE(store.accept(revision, second), QString());
        QVERIFY(store.isAccepted(revision));
        QFile file(store.consentPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Compact, in this order, the time in UTC with milliseconds.
        QCOMPARE(file.readAll(), "{\"revision\":\"" + revision.toUtf8() +
                                     "\",\"acceptedAt\":\"2026-05-06T07:08:09.010Z\"}");
        // Nothing else is left beside it.
        QCOMPARE(QDir(store.folder()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("consent.json")});
        // A local time is written as the same moment in UTC.
        const QDateTime local(QDate(2026, 5, 6), QTime(9, 8, 9, 10), Qt::OffsetFromUTC, 7200);
        // 09:08:09.010 at an offset of 7200 seconds (+2 h) is 07:08:09.010 UTC, the same moment as
        // second, so both records must be byte-identical.
        QCOMPARE(OnboardingStore::record(revision, local),
                 OnboardingStore::record(revision, second));
    }

    void aFolderThatCannotBeWrittenKeepsTheOldRecord() {
        QTemporaryDir folder;
        // A file where the folder should be.
        QVERIFY(writeFile(folder.filePath("plain"), "x"));
        // mkpath cannot make "plain/settings" under a regular file, so accept returns a message
        // instead of throwing or crashing.
        QVERIFY(!OnboardingStore(folder.filePath("plain/settings")).accept(revision).isEmpty());

        OnboardingStore store(folder.path());
        QCOMPARE(store.accept(QStringLiteral("old")), QString());
        // Permission bits do not stop root, so the read-only folder below would not make the write
        // fail.
        if (::geteuid() == 0)
            QSKIP("root writes into read-only folders");
        // Owner may read and enter the folder but not create files in it, so the new record cannot
        // be written.
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        const QString error = store.accept(revision);
        // Write access is restored before any check can fail, so QTemporaryDir can still remove
        // the folder when the test ends.
        QVERIFY(QFile::setPermissions(folder.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(!error.isEmpty());
        // The failed write left the earlier record readable and in force.
        QVERIFY(store.isAccepted(QStringLiteral("old")));
    }

    void theFolderFollowsTheSettingsFolder() {
        // The two variables are saved here and put back at the end, so later tests see them
        // unchanged.
        const QByteArray settings = qgetenv("CORVANT_SETTINGS_DIR");
        const QByteArray home = qgetenv("HOME");
        qputenv("CORVANT_SETTINGS_DIR", "/somewhere/else");
        // An explicit settings folder decides the path on its own.
        QCOMPARE(OnboardingStore().consentPath(), QStringLiteral("/somewhere/else/consent.json"));
        qunsetenv("CORVANT_SETTINGS_DIR");
        qputenv("HOME", "/home/someone");
        // Without it, the record lives in .corvant under the home folder.
        QCOMPARE(OnboardingStore().consentPath(),
                 QStringLiteral("/home/someone/.corvant/consent.json"));
        qputenv("HOME", home);
        qputenv("CORVANT_SETTINGS_DIR", settings);
    }

    // The shipped documents are complete, and the revision the program carries is the digest of
    // exactly these texts: an edit without a new revision fails here.
    void theShippedDocumentsMatchTheBuiltInRevision() {
        // Loads the bundled resource; a failure puts the reason in error, which QVERIFY2 prints.
        const LegalDocuments::Loaded loaded = LegalDocuments::load();
        QVERIFY2(loaded.documents, qPrintable(loaded.error));
        QCOMPARE(loaded.documents->revision(), LegalDocuments::builtInRevision());
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$"))
                    .match(LegalDocuments::builtInRevision())
                    .hasMatch());

        QFile file(LegalDocuments::resourcePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        QHash<QString, QHash<QString, QString>> texts;
        const QJsonObject documents = root.value("documents").toObject();
        // QJsonObject::keys returns keys in sorted order, so the lists compared here and below are
        // alphabetical, and the test fails if any document or language is added or missing.
        QCOMPARE(documents.keys(), (QStringList{"privacy", "rules", "terms"}));
        for (const QString& key : LegalDocuments::documentKeys()) {
            const QJsonObject languages = documents.value(key).toObject();
            QCOMPARE(languages.keys(), (QStringList{"en", "ru", "uk"}));
            for (const QString& language : LegalDocuments::languageCodes()) {
                texts[key][language] = languages.value(language).toString();
                // More than 300 characters per text rejects placeholder or empty entries; the
                // message names the document and language that fell short.
                QVERIFY2(texts[key][language].size() > 300, qPrintable(key + '/' + language));
                // The loader must hand out the resource's texts unchanged.
                QCOMPARE(loaded.documents->text(key, language), texts[key][language]);
            }
        }
        // The digest is computed over the texts alone, taken from the file and not from the
        // loader.
        const QString digest = LegalDocuments::contentRevision(texts);
        QVERIFY2(digest == LegalDocuments::builtInRevision(),
                 qPrintable("the documents' texts have the revision " + digest));
        // The file's own revision field must agree with the digest as well.
        QCOMPARE(root.value("revision").toString(), digest);
        // Every change of a text changes the digest.
        texts["privacy"]["uk"] += u' ';
        QVERIFY(LegalDocuments::contentRevision(texts) != digest);
    }

    void documentsFilesThatDoNotLoad_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");
        // Every document in every language, each text only one letter, so parse gets a complete
        // structure without real texts.
        const QByteArray complete =
            "\"documents\":{\"rules\":{\"ru\":\"r\",\"uk\":\"u\",\"en\":\"e\"},"
            "\"terms\":{\"ru\":\"r\",\"uk\":\"u\",\"en\":\"e\"},"
            "\"privacy\":{\"ru\":\"r\",\"uk\":\"u\",\"en\":\"e\"}}";
        const QByteArray rev = revision.toUtf8();
        // Matching revision and complete documents: no error, and the texts can be read back.
        QTest::newRow("complete") << "{\"revision\":\"" + rev + "\"," + complete + "}" << QString();
        QTest::newRow("another revision")
            << "{\"revision\":\"abc\"," + complete + "}"
            << QStringLiteral("Bundled legal documents are out of date");
        QTest::newRow("no revision")
            << "{" + complete + "}" << QStringLiteral("Bundled legal documents are out of date");
        // The pattern only occurs at the end of the last entry, privacy, so removing it drops
        // privacy/en, which the message must name.
        QTest::newRow("a language missing")
            << "{\"revision\":\"" + rev + "\"," +
                   QByteArray(complete).replace(",\"en\":\"e\"}}", "}}") + "}"
            << QStringLiteral("The legal documents file lacks privacy/en");
        QTest::newRow("not an object")
            << QByteArray("[1,2]")
            << QStringLiteral("The legal documents file is not a JSON object");
        // "*" marks a row where any non-empty message will do, because the parse error text for
        // non-JSON input is not fixed here.
        QTest::newRow("not JSON") << QByteArray("\x89PNG") << QStringLiteral("*");
    }

    void documentsFilesThatDoNotLoad() {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        const LegalDocuments::Loaded loaded = LegalDocuments::parse(content, revision);
        if (error.isEmpty()) {
            QVERIFY(loaded.documents);
            QCOMPARE(loaded.documents->text("terms", "uk"), QStringLiteral("u"));
            return;
        }
        QVERIFY(!loaded.documents);
        // Exact message only where the row gives one; the line below requires a non-empty error in
        // every failing case.
        if (error != u"*")
            QCOMPARE(loaded.error, error);
        QVERIFY(!loaded.error.isEmpty());
    }

    void theIconFontLicenceIsRegisteredOnce() {
        registerThirdPartyLicenses();
        // Registering twice must not add a second entry.
        registerThirdPartyLicenses();
        const QList<LicenseEntry> entries = licenses::entries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().package, QStringLiteral("Material Icons"));
        QVERIFY(entries.first().text.startsWith("Material Icons"));
        // A blank line separates the package header from the licence text that follows.
        QVERIFY(entries.first().text.contains("\n\n"));
        // The licence file itself follows the header.
        QVERIFY(entries.first().text.contains("TERMS AND CONDITIONS FOR USE, REPRODUCTION"));
    }
};

// The store and documents need no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(OnboardingStoreTest)
#include "tst_onboarding_store.moc"
