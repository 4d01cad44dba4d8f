/*
 * Checks the starter files RepositoryTemplates builds for a new repository: a README titled from
 * the last piece of a folder path, a LICENSE with holder and current year filled into a standard
 * text, and a .gitignore from a fixed list of templates. The calls show files taking holder,
 * gitignore name, licence id, path and a README flag, in that order, and returning a StarterFiles
 * list that the tests compare whole. license and gitignore are also called directly. A bad holder
 * or an unknown name must throw TemplateArgumentError and produce no file.
 */
#include "git/RepositoryTemplates.h"

#include <QDate>
#include <QtTest>

using namespace corvant;

class RepositoryTemplatesTest : public QObject {
    Q_OBJECT

private:
    static QString year() { return QString::number(QDate::currentDate().year()); }

private slots:
    // The title is the last non-empty piece after splitting on both / and \, so trailing
    // separators are skipped. With no piece left, as for "//\" or an empty path, the title falls
    // back to Repository. Each of CR and LF becomes a space, so "a\r\nb" gives "a  b" with two
    // spaces.
    void readmeTitle_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("readme");
        QTest::newRow("windows path ending in a separator")
            << QStringLiteral("C:\\work\\my app\\") << QStringLiteral("# my app\n");
        QTest::newRow("posix path ending in a separator")
            << QStringLiteral("/home/me/my app/") << QStringLiteral("# my app\n");
        QTest::newRow("mixed separators")
            << QStringLiteral("C:/work\\проект") << QStringLiteral("# проект\n");
        QTest::newRow("no piece") << QStringLiteral("//\\") << QStringLiteral("# Repository\n");
        QTest::newRow("empty") << QString() << QStringLiteral("# Repository\n");
        QTest::newRow("line breaks become spaces")
            << QStringLiteral("/x/a\r\nb") << QStringLiteral("# a  b\n");
    }
    void readmeTitle() {
        QFETCH(QString, path);
        QFETCH(QString, readme);
        // No holder, gitignore or licence and the README flag set; comparing the whole list also
        // proves nothing besides README.md is produced.
        const StarterFiles files = RepositoryTemplates::files({}, {}, {}, path, true);
        QCOMPARE(files, (StarterFiles{StarterFile{QStringLiteral("README.md"), readme}}));
    }

    // The holder is passed with spaces around it and the expected lines show it trimmed. %1 takes
    // the current year. The Apache line keeps the three leading spaces of its appendix.
    void licenses_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("copyrightLine");
        QTest::addColumn<QString>("landmark"); // a phrase of the standard text
        QTest::newRow("MIT")
            << QStringLiteral("MIT") << QStringLiteral("Copyright (c) %1 Анна Example")
            << QStringLiteral("THE SOFTWARE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND");
        QTest::newRow("Apache-2.0")
            << QStringLiteral("Apache-2.0") << QStringLiteral("   Copyright %1 Анна Example")
            << QStringLiteral("END OF TERMS AND CONDITIONS");
        QTest::newRow("BSD-3-Clause")
            << QStringLiteral("BSD-3-Clause") << QStringLiteral("Copyright (c) %1, Анна Example")
            << QStringLiteral("3. Neither the name of the copyright holder nor the names of its");
    }
    void licenses() {
        QFETCH(QString, id);
        QFETCH(QString, copyrightLine);
        QFETCH(QString, landmark);
        const StarterFiles files =
            RepositoryTemplates::files(QStringLiteral("  Анна Example "), {}, id, {}, false);
        QCOMPARE(files.size(), 1);
        QCOMPARE(files.first().name, QStringLiteral("LICENSE"));
        const QString text = files.first().content;
        QVERIFY2(text.split(u'\n').contains(copyrightLine.arg(year())), qPrintable(text.left(300)));
        QVERIFY(text.contains(landmark));
        // No placeholder form the standard texts use for year or holder may be left in the output.
        for (const char* placeholder :
             {"<year>", "[yyyy]", "<copyright holders>", "<owner>", "[name of copyright owner]"})
            QVERIFY2(!text.contains(QLatin1String(placeholder)), placeholder);
        QVERIFY(text.endsWith(u'\n'));
    }

    // The full licence, not a short notice: the centred title line, a late section, the appendix,
    // and over 11000 characters.
    void apacheIsTheWholeLicence() {
        const QString text =
            RepositoryTemplates::license(QStringLiteral("Apache-2.0"), QStringLiteral("Holder"));
        QVERIFY(
            text.startsWith(QLatin1String("                                 Apache License\n")));
        QVERIFY(text.contains(QLatin1String("9. Accepting Warranty or Additional Liability.")));
        QVERIFY(text.contains(QLatin1String("APPENDIX: How to apply the Apache License")));
        QVERIFY(text.size() > 11000);
    }

    // The holder is put in as typed, even when it looks like a placeholder.
    void holderIsNotReadAsAPlaceholder() {
        const QString text =
            RepositoryTemplates::license(QStringLiteral("MIT"), QStringLiteral("<year> Ltd"));
        // A holder that looks like the year placeholder is left as typed, after the real year.
        QVERIFY(text.contains(QStringLiteral("Copyright (c) %1 <year> Ltd").arg(year())));
    }

    // Each row must be refused: the blank row shows the holder is trimmed before the emptiness
    // check, and any control character inside it (LF, CR, tab, DEL, NUL) is rejected.
    void badHolder_data() {
        QTest::addColumn<QString>("holder");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank") << QStringLiteral(" \t ");
        QTest::newRow("line feed") << QStringLiteral("Anna\nEvil Corp");
        QTest::newRow("carriage return") << QStringLiteral("Anna\rB");
        QTest::newRow("tab inside") << QStringLiteral("Anna\tB");
        QTest::newRow("delete") << QStringLiteral("Anna\x7f");
        QTest::newRow("NUL") << QString(QStringLiteral("A") + QChar(0) + QStringLiteral("B"));
    }
    void badHolder() {
        QFETCH(QString, holder);
        // try/catch instead of QVERIFY_THROWS_EXCEPTION, so the message can be compared as well.
        try {
            RepositoryTemplates::files(holder, {}, QStringLiteral("MIT"), {}, false);
            QFAIL("accepted the holder");
        } catch (const TemplateArgumentError& error) {
            QCOMPARE(error.message(),
                     QStringLiteral("A single-line copyright holder is required."));
        }
    }

    // Names match exactly and case-sensitively: an unknown licence, an unknown gitignore and "mit"
    // in lower case all throw. The licence rows pass holder "A" so the holder is not what fails.
    void unknownNames() {
        QVERIFY_THROWS_EXCEPTION(TemplateArgumentError,
                                 RepositoryTemplates::files(QStringLiteral("A"), {},
                                                            QStringLiteral("GPL-3.0"), {}, false));
        QVERIFY_THROWS_EXCEPTION(
            TemplateArgumentError,
            RepositoryTemplates::files({}, QStringLiteral("Cobol"), {}, {}, false));
        QVERIFY_THROWS_EXCEPTION(
            TemplateArgumentError,
            RepositoryTemplates::files(QStringLiteral("A"), {}, QStringLiteral("mit"), {}, false));
    }

    void gitignoreTemplates() {
        const QStringList names = RepositoryTemplates::gitignoreNames();
        // Seven names; after the first, the order is fixed.
        QCOMPARE(names.size(), 7);
        QCOMPARE(names.mid(1),
                 (QStringList{QStringLiteral("Node.js"), QStringLiteral("Python"),
                              QStringLiteral("Go"), QStringLiteral("Rust"),
                              QStringLiteral("Java / Gradle"), QStringLiteral("C / C++")}));
        // Every template ends with this shared section.
        const QString osSection = QStringLiteral("\n# OS files\n.DS_Store\nThumbs.db\n");
        for (const QString& name : names) {
            const QString text = RepositoryTemplates::gitignore(name);
            QVERIFY(text.startsWith(QStringLiteral("# ") + name + u'\n'));
            QVERIFY(text.endsWith(osSection));
            // Cuts off the "# name\n" header (name.size() + 3 characters, e.g. 7 for "Rust") and
            // the OS section. The body must end in exactly one newline, so one blank line
            // separates it from the OS section.
            const QString body = text.mid(name.size() + 3).chopped(osSection.size());
            QVERIFY2(body.endsWith(u'\n') && !body.endsWith(QLatin1String("\n\n")),
                     qPrintable(name));
            // The first template's body has seven lines.
            if (name == names.first())
                QCOMPARE(body.count(u'\n'), 7);
        }
        // One template in full, as a concrete check of the layout above.
        QCOMPARE(
            RepositoryTemplates::gitignore(QStringLiteral("Rust")),
            QStringLiteral("# Rust\n/target/\n**/*.rs.bk\n\n# OS files\n.DS_Store\nThumbs.db\n"));
    }

    // The order is always README.md, LICENSE, .gitignore. A path alone, with the README flag off,
    // gives an empty list.
    void filesInOrder() {
        const StarterFiles files = RepositoryTemplates::files(
            QStringLiteral("A"), QStringLiteral("Go"), QStringLiteral("BSD-3-Clause"),
            QStringLiteral("/x/y"), true);
        QStringList names;
        for (const StarterFile& file : files)
            names << file.name;
        QCOMPARE(names, (QStringList{QStringLiteral("README.md"), QStringLiteral("LICENSE"),
                                     QStringLiteral(".gitignore")}));
        QVERIFY(RepositoryTemplates::files({}, {}, {}, QStringLiteral("/x"), false).isEmpty());
    }
};

QTEST_GUILESS_MAIN(RepositoryTemplatesTest)
#include "tst_repository_templates.moc"
