/*
 * Exercises the settings storage: where SettingsFile puts its folder, how parse turns JSON into
 * SettingsData member by member, how encode writes it back, and how writes replace the file. parse
 * keeps every well-typed member, drops a mistyped one on its own and reports its key. restore
 * renames a file that cannot be parsed to a timestamped name. The write tests lower RLIMIT_FSIZE
 * so a write fails partway, then check that the old file survives and no temporary file is left.
 * The RecentRepositories helpers are checked for path normalising, deduplication, ordering and the
 * cap of eight.
 */
#include "platform/FilePlatform.h"
#include "shell/state/RecentRepositories.h"
#include "shell/state/SettingsFile.h"
#include "shell/state/SettingsWriter.h"
#include "support/RepoFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/resource.h>

using namespace corvant;

namespace {
// A 40-digit lowercase hex hash, the form a deleted-branch record must have to be kept.
const QString kHash = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

// Builds one deleted-branch record. branch and hash are JSON values so callers can put members of
// the wrong type in them.
QJsonObject event(const QJsonValue& branch, const QJsonValue& hash) {
    return QJsonObject{
        {"repository", "/r"}, {"branch", branch}, {"hash", hash}, {"deletedAt", "t"}};
}

// One good entry among entries with an upper-case hash, a short hash, a non-string member and
// values that are not objects.
QByteArray deletedBranchesFile() {
    // Only the first record survives parse, so the row that uses this file expects exactly one
    // deleted branch.
    const QJsonArray entries{event("b", kHash),
                             event("b", kHash.toUpper()),
                             event("b", "0123abc"),
                             event(5, kHash),
                             "text",
                             QJsonValue()};
    return QJsonDocument(QJsonObject{{"deletedBranches", entries}}).toJson();
}
} // namespace

class SettingsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::isolateEnvironment(); }

    void location() {
        QTemporaryDir temp;
        // The parent folders of this path do not exist yet.
        const QString missing = temp.filePath(QStringLiteral("a/b/settings-here"));
        qputenv("CORVANT_SETTINGS_DIR", missing.toUtf8());
        const QString home = qEnvironmentVariable("HOME");
        QCOMPARE(SettingsFile::path(), missing + QStringLiteral("/settings.json"));
        // path() creates the missing folders as a side effect.
        QVERIFY(QFileInfo(missing).isDir());
        QVERIFY(SettingsFile::write("{}").isEmpty());
        QVERIFY(QFile::exists(missing + QStringLiteral("/settings.json")));
        QVERIFY(!QFile::exists(missing + QStringLiteral("/settings.json.tmp")));
        // With the override set, nothing is created under HOME.
        QVERIFY(!QFileInfo::exists(QDir(home).filePath(QStringLiteral(".corvant"))));

        qunsetenv("CORVANT_SETTINGS_DIR");
        // Without the override the folder is .corvant under HOME, and when HOME is unset,
        // USERPROFILE takes its place.
        QCOMPARE(SettingsFile::folder(), QDir(home).filePath(QStringLiteral(".corvant")));
        qunsetenv("HOME");
        qputenv("USERPROFILE", temp.path().toUtf8());
        QCOMPARE(SettingsFile::folder(), temp.filePath(QStringLiteral(".corvant")));
        // Both variables are put back so the later tests keep the isolated settings folder.
        qputenv("HOME", home.toUtf8());
        qputenv("CORVANT_SETTINGS_DIR", missing.toUtf8());
    }

    // Rows cover the current themePreference and languagePreference keys taking precedence over
    // the legacy dark and english booleans, and the rules for the recent list and deleted
    // branches.
    void restore_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("restored");
        QTest::addColumn<QString>("theme");    // "system", "dark", "light"
        QTest::addColumn<QString>("language"); // "system" or the code
        QTest::addColumn<bool>("tilingMode");
        QTest::addColumn<QStringList>("recent");
        QTest::addColumn<QString>("lastPath");
        QTest::addColumn<int>("deleted");

        QTest::newRow("empty object") << QByteArray("{}") << true << "system"
                                      << "system" << false << QStringList() << "" << 0;
        // A valid themePreference wins over legacy dark, while an unknown one falls back to it, as
        // the next rows show.
        QTest::newRow("system theme beats legacy dark")
            << QByteArray("{\"themePreference\":\"system\",\"dark\":true}") << true << "system"
            << "system" << false << QStringList() << "" << 0;
        QTest::newRow("legacy dark alone") << QByteArray("{\"dark\":true}") << true << "dark"
                                           << "system" << false << QStringList() << "" << 0;
        QTest::newRow("unknown theme falls back to legacy")
            << QByteArray("{\"themePreference\":\"blue\",\"dark\":false}") << true << "light"
            << "system" << false << QStringList() << "" << 0;
        QTest::newRow("unknown language, legacy english")
            << QByteArray("{\"languagePreference\":\"de\",\"english\":true}") << true << "system"
            << "en" << false << QStringList() << "" << 0;
        // Legacy english set to false maps to the Russian code.
        QTest::newRow("legacy english false is Russian")
            << QByteArray("{\"english\":false}") << true << "system"
            << "ru" << false << QStringList() << "" << 0;
        QTest::newRow("ukrainian")
            << QByteArray("{\"languagePreference\":\"uk\"}") << true << "system"
            << "uk" << false << QStringList() << "" << 0;
        QTest::newRow("tiling mode true") << QByteArray("{\"tilingMode\":true}") << true << "system"
                                          << "system" << true << QStringList() << "" << 0;
        // tilingMode must be a JSON boolean, so the string "true" reads as false.
        QTest::newRow("tiling mode as a string is false")
            << QByteArray("{\"tilingMode\":\"true\"}") << true << "system"
            << "system" << false << QStringList() << "" << 0;
        // A lastPath with no recentRepositories key seeds the list, but an explicit empty list
        // stays empty and lastPath is kept unlisted.
        QTest::newRow("lastPath without recent list becomes the recent list")
            << QByteArray("{\"lastPath\":\"/r/one\"}") << true << "system"
            << "system" << false << QStringList{"/r/one"} << "/r/one" << 0;
        QTest::newRow("lastPath with empty recent list is not listed")
            << QByteArray("{\"lastPath\":\"/r/one\",\"recentRepositories\":[]}") << true << "system"
            << "system" << false << QStringList() << "/r/one" << 0;
        QTest::newRow("null lastPath") << QByteArray("{\"lastPath\":null}") << true << "system"
                                       << "system" << false << QStringList() << "" << 0;
        // Worked example: " " is blank, 3 and null are not strings, "/b/" normalises to "/b", and
        // "/a/./x/.." normalises to "/a", which duplicates the first entry. That leaves /a, /b and
        // /c.
        QTest::newRow("blank and non-string recent entries dropped, duplicates merged")
            << QByteArray(
                   "{\"recentRepositories\":[\"/a\",\" \",3,null,\"/b/\",\"/a/./x/..\",\"/c\"]}")
            << true << "system"
            << "system" << false << QStringList{"/a", "/b", "/c"} << "" << 0;
        // Of nine entries, the first eight are kept in their order.
        QTest::newRow("recent list capped at eight")
            << QByteArray("{\"recentRepositories\":[\"/1\",\"/2\",\"/3\",\"/4\",\"/5\",\"/6\",\"/"
                          "7\",\"/8\",\"/9\"]}")
            << true << "system"
            << "system" << false << QStringList{"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"}
            << "" << 0;
        QTest::newRow("bad deleted-branch entries dropped")
            << deletedBranchesFile() << true << "system"
            << "system" << false << QStringList() << "" << 1;

        // These two rows yield no data, so their remaining columns are never fetched.
        QTest::newRow("not JSON") << QByteArray("{oops") << false << ""
                                  << "" << false << QStringList() << "" << 0;
        QTest::newRow("not an object") << QByteArray("[1,2]") << false << ""
                                       << "" << false << QStringList() << "" << 0;
        // A member of the wrong type is dropped alone; the rest of the file is kept.
        QTest::newRow("number for themePreference")
            << QByteArray("{\"themePreference\":1,\"tilingMode\":true,\"languagePreference\":"
                          "\"uk\",\"recentRepositories\":[\"/a\"]}")
            << true << "system"
            << "uk" << true << QStringList{"/a"} << "" << 0;
        QTest::newRow("object for deletedBranches")
            << QByteArray("{\"deletedBranches\":{},\"recentRepositories\":[\"/a\"],"
                          "\"languagePreference\":\"en\"}")
            << true << "system"
            << "en" << false << QStringList{"/a"} << "" << 0;
        // A string where an array belongs drops the recent list, while themePreference still
        // applies.
        QTest::newRow("string for recentRepositories")
            << QByteArray("{\"recentRepositories\":\"/a\",\"themePreference\":\"dark\"}") << true
            << "dark"
            << "system" << false << QStringList() << "" << 0;
        // A non-boolean dark is dropped, leaving the theme on system, and lastPath still seeds the
        // recent list.
        QTest::newRow("string for legacy dark")
            << QByteArray("{\"dark\":\"yes\",\"lastPath\":\"/p\"}") << true << "system"
            << "system" << false << QStringList{"/p"} << "/p" << 0;
        // A numeric lastPath is dropped and does not join the recent list.
        QTest::newRow("number for lastPath")
            << QByteArray("{\"lastPath\":7,\"recentRepositories\":[\"/a\",\"/b\"]}") << true
            << "system"
            << "system" << false << QStringList{"/a", "/b"} << "" << 0;
        // A mistyped language does not cost the valid deleted-branch record.
        QTest::newRow("number for language keeps deleted branches")
            << QByteArray("{\"languagePreference\":5,\"deletedBranches\":[{\"repository\":"
                          "\"/r\",\"branch\":\"b\",\"hash\":\"" +
                          kHash.toUtf8() + "\",\"deletedAt\":\"t\"}]}")
            << true << "system"
            << "system" << false << QStringList() << "" << 1;
    }
    void restore() {
        QFETCH(QByteArray, file);
        QFETCH(bool, restored);
        const std::optional<SettingsData> data = SettingsFile::parse(file);
        QCOMPARE(data.has_value(), restored);
        // When parse yields nothing, the remaining columns do not apply.
        if (!data)
            return;
        QFETCH(QString, theme);
        QFETCH(QString, language);
        QFETCH(bool, tilingMode);
        QFETCH(QStringList, recent);
        QFETCH(QString, lastPath);
        QFETCH(int, deleted);
        // darkOverride is an optional bool. Empty means follow the system; otherwise it picks dark
        // or light.
        const QString gotTheme = !data->darkOverride   ? QStringLiteral("system")
                                 : *data->darkOverride ? QStringLiteral("dark")
                                                       : QStringLiteral("light");
        QCOMPARE(gotTheme, theme);
        // An empty languagePreference stands for system.
        QCOMPARE(data->languagePreference.value_or(QStringLiteral("system")), language);
        QCOMPARE(data->tilingMode, tilingMode);
        QCOMPARE(data->recentRepositories, recent);
        QCOMPARE(data->lastPath.value_or(QString()), lastPath);
        QCOMPARE(data->deletedBranches.size(), deleted);
    }

    void droppedKeys_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("dropped");
        // A null lastPath counts as well typed and is not reported.
        QTest::newRow("all well") << QByteArray("{\"dark\":true,\"lastPath\":null}")
                                  << QStringList();
        // The themePreference value is valid, so only the two mistyped keys are reported.
        QTest::newRow("two wrong")
            << QByteArray("{\"lastPath\":[],\"english\":1,\"themePreference\":\"dark\"}")
            << QStringList{"english", "lastPath"};
        QTest::newRow("wrong arrays")
            << QByteArray("{\"recentRepositories\":{},\"deletedBranches\":\"x\"}")
            << QStringList{"deletedBranches", "recentRepositories"};
    }
    void droppedKeys() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, dropped);
        // The list starts with a stale entry to show that parse replaces the list rather than
        // appending to it.
        QStringList got{QStringLiteral("stale")};
        QVERIFY(SettingsFile::parse(file, &got));
        // Sorting makes the check independent of the order parse reports keys in, and the expected
        // lists are alphabetical.
        got.sort();
        QCOMPARE(got, dropped);
    }

    void unreadableFileIsMovedAside_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("syntax error") << QByteArray("{\"recentRepositories\":[\"/a\"],}");
        QTest::newRow("not an object") << QByteArray("[\"/a\"]");
    }
    void unreadableFileIsMovedAside() {
        QFETCH(QByteArray, file);
        QTemporaryDir temp;
        qputenv("CORVANT_SETTINGS_DIR", temp.path().toUtf8());
        QVERIFY(SettingsFile::write(file).isEmpty());
        // The file just written cannot be parsed, so restore yields no data and renames the file.
        const SettingsFile::Restored restored = SettingsFile::restore();
        QVERIFY(!restored.data);
        QVERIFY(restored.moveError.isEmpty());
        QVERIFY(!QFile::exists(temp.filePath(QStringLiteral("settings.json"))));
        const QStringList left = QDir(temp.path()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(left.size(), 1);
        // The renamed file is settings.json.bad- followed by an eight-digit group and a six-digit
        // group, and it is the only file left in the folder.
        QVERIFY(QRegularExpression(QStringLiteral("^settings\\.json\\.bad-\\d{8}-\\d{6}$"))
                    .match(left.first())
                    .hasMatch());
        QCOMPARE(restored.movedAside, temp.filePath(left.first()));
        QFile aside(restored.movedAside);
        QVERIFY(aside.open(QIODevice::ReadOnly));
        // The renamed file keeps its content byte for byte.
        QCOMPARE(aside.readAll(), file);

        // A readable file with a bad member stays where it is.
        QVERIFY(SettingsFile::write("{\"lastPath\":1,\"languagePreference\":\"uk\"}").isEmpty());
        // A parsable file with one mistyped member is restored, the key is reported and the file
        // is not renamed.
        const SettingsFile::Restored partial = SettingsFile::restore();
        QVERIFY(partial.data);
        QCOMPARE(partial.data->languagePreference, QStringLiteral("uk"));
        QCOMPARE(partial.droppedKeys, QStringList{QStringLiteral("lastPath")});
        QVERIFY(partial.movedAside.isEmpty());
        QVERIFY(QFile::exists(temp.filePath(QStringLiteral("settings.json"))));
    }

    void encodeKeepsKeyOrderAndRoundTrips() {
        SettingsData data;
        data.darkOverride = false;
        data.languagePreference = QStringLiteral("uk");
        data.tilingMode = true;
        data.tilingLayout = TilingLayout::fromJson(
            QJsonDocument::fromJson("{\"version\":3,\"slots\":[\"changes\",\"history\"]}")
                .object());
        // Quotes and a non-ASCII letter exercise escaping through the round trip.
        data.lastPath = QStringLiteral("/repo/\"quoted\" ü");
        data.recentRepositories = {QStringLiteral("/repo/\"quoted\" ü"), QStringLiteral("/other")};
        data.deletedBranches = {{QStringLiteral("/repo"), QStringLiteral("feature"), kHash,
                                 QStringLiteral("2026-01-01T10:00:00")}};
        const QByteArray text = data.tilingMode ? SettingsFile::encode(data) : QByteArray();
        // encode writes compact JSON on a single line.
        QVERIFY(!text.contains('\n'));
        const QStringList order{"themePreference",  "languagePreference", "tilingMode",
                                "tilingAppearance", "tilingLayout",       "tilingShortcuts",
                                "lastPath",         "recentRepositories", "deletedBranches"};
        // Each key's index must exceed the one before it. Because indexOf gives -1 and previous
        // starts at -1, a missing key fails this check too.
        qsizetype previous = -1;
        for (const QString& key : order) {
            const qsizetype at = text.indexOf(QByteArray("\"" + key.toUtf8() + "\":"));
            QVERIFY2(at > previous, qPrintable(key));
            previous = at;
        }
        // Deleted-branch records keep their member order as well.
        QVERIFY(text.contains("{\"repository\":\"/repo\",\"branch\":\"feature\",\"hash\":\""));
        const std::optional<SettingsData> back = SettingsFile::parse(text);
        QVERIFY(back);
        QCOMPARE(back->darkOverride, data.darkOverride);
        QCOMPARE(back->languagePreference, data.languagePreference);
        QCOMPARE(back->tilingMode, true);
        QCOMPARE(back->tilingLayout, data.tilingLayout);
        QCOMPARE(back->tilingAppearance, data.tilingAppearance);
        QCOMPARE(back->tilingShortcuts, data.tilingShortcuts);
        QCOMPARE(back->lastPath, data.lastPath);
        QCOMPARE(back->recentRepositories, data.recentRepositories);
        QCOMPARE(back->deletedBranches, data.deletedBranches);

        // A default SettingsData encodes the theme and language as "system" and lastPath as JSON
        // null.
        SettingsData none;
        const QJsonObject object = QJsonDocument::fromJson(SettingsFile::encode(none)).object();
        QCOMPARE(object.value(QStringLiteral("themePreference")).toString(),
                 QStringLiteral("system"));
        QCOMPARE(object.value(QStringLiteral("languagePreference")).toString(),
                 QStringLiteral("system"));
        QVERIFY(object.value(QStringLiteral("lastPath")).isNull());
    }

    void failedWriteKeepsTheGoodFile() {
        QTemporaryDir temp;
        qputenv("CORVANT_SETTINGS_DIR", temp.path().toUtf8());
        QVERIFY(SettingsFile::write("{\"good\":true}").isEmpty());
        // A file size limit makes the write fail midway, as a full disk would.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        // A soft limit of 64 bytes is above the 13 bytes already on disk but below the 4096-byte
        // payload, so the new write is cut off.
        small.rlim_cur = 64;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const QString error = SettingsFile::write(QByteArray(4096, 'x'));
        // The limit is restored before the checks, so a failing check cannot leave it lowered.
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
        QVERIFY(!error.isEmpty());
        QFile file(temp.filePath(QStringLiteral("settings.json")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("{\"good\":true}"));
        // Only settings.json remains, so the partial temporary file was removed.
        QCOMPARE(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral("settings.json")}));
    }

    void writerReportsEachWrite_data() {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("fails");
        QTest::newRow("fits") << qsizetype(32) << false;
        QTest::newRow("over the size limit") << qsizetype(4096) << true;
    }
    void writerReportsEachWrite() {
        QFETCH(qsizetype, size);
        QFETCH(bool, fails);
        QTemporaryDir temp;
        qputenv("CORVANT_SETTINGS_DIR", temp.path().toUtf8());
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = 64;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        QString error;
        {
            // The writer lives in its own scope, so it is destroyed before the size limit is
            // restored.
            SettingsWriter writer;
            // The future's result is the write's error text, empty when the write succeeded.
            QFuture<QString> written = writer.enqueue(QByteArray(size, 'x'));
            written.waitForFinished();
            error = written.result();
        }
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
        QCOMPARE(!error.isEmpty(), fails);
    }

    void linkedFileIsWrittenThrough_data() {
        QTest::addColumn<bool>("targetExists");
        QTest::newRow("existing target") << true;
        QTest::newRow("dangling link") << false;
    }
    void linkedFileIsWrittenThrough() {
        QFETCH(bool, targetExists);
        QTemporaryDir temp;
        const QString dotfiles = temp.filePath(QStringLiteral("dotfiles"));
        const QString settings = temp.filePath(QStringLiteral("settings"));
        QVERIFY(QDir().mkpath(dotfiles));
        QVERIFY(QDir().mkpath(settings));
        const QString target = dotfiles + QStringLiteral("/corvant.json");
        if (targetExists)
            QVERIFY(platform::writeFileReplacing(target, "{}").isEmpty());
        const QString link = settings + QStringLiteral("/settings.json");
        // settings.json becomes a symlink to a file in another folder. In the second row that
        // target does not exist yet.
        QVERIFY(QFile::link(target, link));
        qputenv("CORVANT_SETTINGS_DIR", settings.toUtf8());
        QVERIFY(SettingsFile::write("{\"x\":1}").isEmpty());
        // The write goes through to the link's target and leaves the link itself in place.
        QVERIFY(QFileInfo(link).isSymLink());
        QFile written(target);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("{\"x\":1}"));
        // QDir::System also lists broken symlinks, so this proves that only the link is present
        // and no temporary file remains.
        QCOMPARE(QDir(settings).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList({QStringLiteral("settings.json")}));
    }

    void replacementIsWholeOrNothing() {
        QTemporaryDir temp;
        const QString target = temp.filePath(QStringLiteral("settings.json"));
        QVERIFY(platform::writeFileReplacing(target, "{}").isEmpty());
        // Writing over an existing file replaces its whole content.
        QVERIFY(platform::writeFileReplacing(target, "{\"x\":1}").isEmpty());
        QFile written(target);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("{\"x\":1}"));

        // A folder in the target's place cannot be replaced: the write fails, the folder and
        // its content stay, and no temporary file is left behind.
        const QString folder = temp.filePath(QStringLiteral("taken"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/inside")));
        QVERIFY(!platform::writeFileReplacing(folder, "{}").isEmpty());
        QVERIFY(QFileInfo(folder + QStringLiteral("/inside")).isDir());
        QCOMPARE(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({QStringLiteral("settings.json")}));
    }

    void recentRepositories() {
        using namespace RecentRepositories;
        QCOMPARE(normalize(QStringLiteral("/")), QStringLiteral("/"));
        QCOMPARE(normalize(QStringLiteral("/a/b/../c/./")), QStringLiteral("/a/c"));
        // A relative path is resolved against the current folder.
        QCOMPARE(normalize(QStringLiteral("rel")), QDir::current().filePath(QStringLiteral("rel")));
        // Exact on Linux: letter case makes a different folder.
        QCOMPARE(unique({"/Repo", "/repo", "/Repo/"}), QStringList({"/Repo", "/repo"}));
        // remember normalises the path and moves an entry that is already listed to the front.
        QCOMPARE(remember(QStringLiteral("/b/"), {"/a", "/b", "/c"}),
                 QStringList({"/b", "/a", "/c"}));
        QStringList nine;
        for (int i = 1; i <= 8; ++i)
            nine << QStringLiteral("/r%1").arg(i);
        // Adding to a full list of eight drops the last entry.
        const QStringList after = remember(QStringLiteral("/new"), nine);
        QCOMPARE(after.size(), 8);
        QCOMPARE(after.first(), QStringLiteral("/new"));
        QVERIFY(!after.contains(QStringLiteral("/r8")));
        // remove normalises its argument before matching.
        QCOMPARE(remove(QStringLiteral("/b/./"), {"/a", "/b", "/c"}), QStringList({"/a", "/c"}));
    }
};

// The tests need no GUI, so a core application is enough.
QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
