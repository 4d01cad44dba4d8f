/*
 * Checks that TilingAppearance reads settings JSON leniently, putting a default or clamped value
 * in place of each malformed or out-of-range field. It also checks that the model writes its keys
 * in a fixed layout and keeps its recent colours short, opaque and free of presets and repeats.
 * The wallpaper_storage tests cover copy naming and the clean-up that deletes old wallpaper copies
 * from a folder while keeping the one in use, matched by file rather than by path text.
 */
#include "support/TilingInvariants.h"

#include "platform/JsonRead.h"
#include "tiling/model/TilingAppearance.h"
#include "tiling/model/WallpaperStorage.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace corvant;
using Argb = TilingAppearance::Argb;

namespace {

TilingAppearance readText(const QString& text) {
    // Text that fails to parse gives an undefined value, which fromJson treats like any
    // non-object, as notAMap checks.
    return TilingAppearance::fromJson(json::parse(text.toUtf8()));
}

bool touch(const QString& path) {
    QFile file(path);
    // True only when the file opens and its single byte is written.
    return file.open(QIODevice::WriteOnly) && file.write("x", 1) == 1;
}

} // namespace

class TilingAppearanceTest : public QObject {
    Q_OBJECT

private slots:
    void accent_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("expected"); // -1: no accent
        // An accent is kept only when it is a JSON number with a whole value within 32 bits and a
        // full alpha byte. The rows without alpha, half transparent, beyond 32 bits (2^32),
        // negative, as text, with a fraction and null all give no accent.
        QTest::newRow("red without alpha") << "16711680" << qint64(-1);
        QTest::newRow("opaque red") << "4294901760" << qint64(0xFFFF0000);
        QTest::newRow("opaque black") << "4278190080" << qint64(0xFF000000);
        QTest::newRow("white") << "4294967295" << qint64(0xFFFFFFFF);
        QTest::newRow("half transparent") << "2164195328" << qint64(-1);
        QTest::newRow("beyond 32 bits") << "4294967296" << qint64(-1);
        QTest::newRow("negative") << "-1" << qint64(-1);
        QTest::newRow("as text") << "\"4294901760\"" << qint64(-1);
        QTest::newRow("with a fraction") << "4294901760.5" << qint64(-1);
        QTest::newRow("null") << "null" << qint64(-1);
    }

    void accent() {
        QFETCH(QString, value);
        QFETCH(qint64, expected);
        const TilingAppearance a = readText(QStringLiteral("{\"accent\":%1}").arg(value));
        // qint64 holds every 32-bit colour as well as the -1 sentinel.
        QCOMPARE(a.accent() ? qint64(*a.accent()) : qint64(-1), expected);
    }

    void opacity_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("expected");
        // Numbers outside the range are clamped, 1 to 0.95 and 0.1 to 0.35. Any non-number,
        // numeric text included, gives the default 0.85.
        QTest::newRow("1") << "1" << 0.95;
        QTest::newRow("0.1") << "0.1" << 0.35;
        QTest::newRow("text") << "\"0.5\"" << 0.85;
        QTest::newRow("in range") << "0.5" << 0.5;
        QTest::newRow("null") << "null" << 0.85;
        QTest::newRow("list") << "[0.5]" << 0.85;
    }

    void opacity() {
        QFETCH(QString, value);
        QFETCH(double, expected);
        const TilingAppearance a = readText(QStringLiteral("{\"windowOpacity\":%1}").arg(value));
        QCOMPARE(a.windowOpacity(), expected);
    }

    void backgroundImage() {
        // Any non-empty string is kept verbatim, even a Windows path; an empty string or a
        // non-string gives no image.
        QCOMPARE(readText(QStringLiteral(R"({"backgroundImage":"C:\\Users\\a\\wallpaper-1"})"))
                     .backgroundImage(),
                 std::optional<QString>(QStringLiteral("C:\\Users\\a\\wallpaper-1")));
        QVERIFY(!readText(QStringLiteral(R"({"backgroundImage":""})")).backgroundImage());
        QVERIFY(!readText(QStringLiteral(R"({"backgroundImage":5})")).backgroundImage());
    }

    void notAMap() {
        QVERIFY(readText(QStringLiteral("[1]")) == TilingAppearance());
        QVERIFY(readText(QStringLiteral("garbage")) == TilingAppearance());
        // The default writes every key, absent values as null, in the order backgroundImage,
        // accent, windowOpacity, recentAccents.
        QCOMPARE(TilingAppearance().toJson().toJson(),
                 QByteArray(R"({"backgroundImage":null,"accent":null,"windowOpacity":0.85,)"
                            R"("recentAccents":[]})"));
    }

    void recentColours() {
        // A preset, two equal custom colours, four other custom colours, and entries that are
        // not opaque colours.
        const TilingAppearance a = readText(QStringLiteral(
            R"({"recentAccents":[4291176488,4278190337,4278190337,"4278190338",16711680,)"
            R"(4278190338,4278190339,4278190340,4278190341]})"));
        // The preset 4291176488 is dropped and the second 4278190337 is a repeat. The quoted
        // number and the alpha-less 16711680 are not opaque colours. Of the survivors, 4278190337,
        // 4278190338 and 4278190339 are kept in order, and the rest beyond three are dropped.
        QCOMPARE(a.recentAccents(), (QList<Argb>{0xFF000101, 0xFF000102, 0xFF000103}));
        // A recent list that is an object, not an array, gives an empty list.
        QCOMPARE(readText(QStringLiteral(R"({"recentAccents":{"a":4278190337}})")).recentAccents(),
                 QList<Argb>());
    }

    void writesAtMostThreeRecent() {
        const TilingAppearance a = readText(QStringLiteral(
            R"({"backgroundImage":"/h/wallpaper-7","accent":4280391411,"windowOpacity":0.5,)"
            R"("recentAccents":[4278190081,4278190082,4278190083,4278190084,4278190085]})"));
        const QByteArray written = a.toJson().toJson();
        // Only the first three of the five recent colours are written, and reading the written
        // value back gives an equal appearance.
        QCOMPARE(written, QByteArray(R"({"backgroundImage":"/h/wallpaper-7","accent":4280391411,)"
                                     R"("windowOpacity":0.5,"recentAccents":[4278190081,)"
                                     R"(4278190082,4278190083]})"));
        QVERIFY(TilingAppearance::fromJson(a.toJson().toJsonValue()) == a);
    }

    void newestFirst() {
        TilingAppearance a;
        for (const Argb colour :
             {0xFF000001u, 0xFF000002u, 0xFFC62828u, 0xFF000003u, 0xFF000001u, 0xFF000004u})
            a = a.withRecentAccent(colour);
        // Writing n for 0xFF00000n, each new colour goes to the front: [1], then [2,1].
        // 0xFFC62828, the preset of recentColours (4291176488), is not added. Next comes [3,2,1],
        // and repeating 1 moves it to the front as [1,3,2]. Then [4,1,3,2] is cut to three.
        QCOMPARE(a.recentAccents(), (QList<Argb>{0xFF000004, 0xFF000001, 0xFF000003}));
        // normalizeRecent drops the repeated 9 and also 0xFFFFFFFF, although it is opaque.
        QCOMPARE(TilingAppearance::normalizeRecent({0xFF000009, 0xFF000009, 0xFFFFFFFF}),
                 QList<Argb>{0xFF000009});
    }

    void valuesKeepInvariants() {
        // The constructor applies the same rules as reading: an empty path means no image, a
        // half-transparent accent is dropped and opacity 2.0 is clamped to 0.95. A NaN opacity
        // falls back to 0.85.
        const TilingAppearance a(QString(), 0x80FF0000, 2.0, {});
        QVERIFY(!a.backgroundImage());
        QVERIFY(!a.accent());
        QCOMPARE(a.windowOpacity(), 0.95);
        QCOMPARE(a.withWindowOpacity(std::numeric_limits<double>::quiet_NaN()).windowOpacity(),
                 0.85);
        QCOMPARE(test::appearanceProblem(a), QString());
    }

    void wallpaperNames() {
        using wallpaper_storage::isWallpaperCopyName;
        // A copy name is lowercase wallpaper- followed by one or more of the digits 0 to 9 and
        // nothing else.
        QVERIFY(isWallpaperCopyName(QStringLiteral("wallpaper-123")));
        QVERIFY(!isWallpaperCopyName(QStringLiteral("wallpaper-123.png")));
        QVERIFY(!isWallpaperCopyName(QStringLiteral("wallpaper-")));
        QVERIFY(!isWallpaperCopyName(QStringLiteral("Wallpaper-123")));
        QVERIFY(!isWallpaperCopyName(QStringLiteral("wallpaper-12a")));
        QVERIFY(!isWallpaperCopyName(QStringLiteral("wallpaper-١٢"))); // Arabic-Indic digits
        QCOMPARE(wallpaper_storage::copyName(1700000000123456),
                 QStringLiteral("wallpaper-1700000000123456"));
    }

    void cleanUp() {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QDir dir(temp.path());
        QVERIFY(dir.mkdir(QStringLiteral("settings")));
        const QString folder = dir.filePath(QStringLiteral("settings"));
        const QDir settings(folder);
        for (const char* name : {"wallpaper-123", "wallpaper-124", "wallpaper-125",
                                 "wallpaper-123.png", "Wallpaper-9", "wallpaper-", "settings.json"})
            QVERIFY(touch(settings.filePath(QString::fromLatin1(name))));
        QVERIFY(settings.mkdir(QStringLiteral("wallpaper-999")));
        QVERIFY(touch(dir.filePath(QStringLiteral("elsewhere"))));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere")),
                            settings.filePath(QStringLiteral("wallpaper-555"))));

        // The file to keep is named by another path: the same file, not the same text.
        const QString keep = folder + QStringLiteral("/../settings/./wallpaper-124");
        // Only copies are deleted: wallpaper-123 and wallpaper-125 go, and wallpaper-124 stays as
        // the file to keep. The folder wallpaper-999, the symbolic link wallpaper-555 and every
        // non-matching name stay, as does the link's target. nullopt means no error.
        QCOMPARE(wallpaper_storage::cleanOldWallpapers(folder, keep), std::nullopt);
        QStringList left =
            settings.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
        QCOMPARE(left.join(u' '), QStringLiteral("Wallpaper-9 settings.json wallpaper- "
                                                 "wallpaper-123.png wallpaper-124 wallpaper-555 "
                                                 "wallpaper-999"));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("elsewhere"))));

        // Nothing to keep: every copy goes.
        QCOMPARE(wallpaper_storage::cleanOldWallpapers(folder, std::nullopt), std::nullopt);
        QVERIFY(!settings.exists(QStringLiteral("wallpaper-124")));
        QVERIFY(settings.exists(QStringLiteral("wallpaper-123.png")));
    }

    void keepByHardLink() {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QDir dir(temp.path());
        QVERIFY(touch(dir.filePath(QStringLiteral("wallpaper-1"))));
        QVERIFY(touch(dir.filePath(QStringLiteral("wallpaper-2"))));
        std::error_code error;
        std::filesystem::create_hard_link(
            dir.filePath(QStringLiteral("wallpaper-1")).toStdU16String(),
            dir.filePath(QStringLiteral("chosen")).toStdU16String(), error);
        QVERIFY(!error);
        // chosen is a second name for the same file as wallpaper-1, so wallpaper-1 is kept by file
        // identity while wallpaper-2 is deleted.
        QCOMPARE(wallpaper_storage::cleanOldWallpapers(temp.path(),
                                                       dir.filePath(QStringLiteral("chosen"))),
                 std::nullopt);
        QVERIFY(dir.exists(QStringLiteral("wallpaper-1")));
        QVERIFY(!dir.exists(QStringLiteral("wallpaper-2")));
    }

    void cleanUpErrors() {
        // A missing folder is reported as an error, an engaged optional.
        QVERIFY(wallpaper_storage::cleanOldWallpapers(QStringLiteral("/nonexistent/corvant"),
                                                      std::nullopt));
#ifdef Q_OS_UNIX
        // The superuser can delete in a folder without write permission, so this process could not
        // see the failure.
        if (::geteuid() == 0)
            QSKIP("permissions do not stop the superuser");
#else
        QSKIP("folder permissions are POSIX-only");
#endif
        QTemporaryDir temp;
        const QDir dir(temp.path());
        QVERIFY(touch(dir.filePath(QStringLiteral("wallpaper-1"))));
        // With read and search permission only, deleting entries in the folder fails.
        QVERIFY(QFile::setPermissions(temp.path(), QFile::ReadOwner | QFile::ExeOwner));
        const auto error = wallpaper_storage::cleanOldWallpapers(temp.path(), std::nullopt);
        // Write permission is restored before the checks, so QTemporaryDir can still remove the
        // folder when a check fails.
        QFile::setPermissions(temp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(error);
        // The failed clean-up leaves the copy in place.
        QVERIFY(dir.exists(QStringLiteral("wallpaper-1")));
    }
};

QTEST_GUILESS_MAIN(TilingAppearanceTest)
#include "tst_tiling_appearance.moc"
