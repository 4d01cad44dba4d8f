/*
 * Checks counted(), which puts a number into the right grammatical form of a phrase for a locale.
 * Russian and Ukrainian phrases carry three forms and English two. The data rows sit on the
 * boundaries where the Slavic form changes: endings 1, 2 to 4 and 5 onward, the 11 to 14
 * exception, and the same rules again past 100 and 1000.
 */
#include "ui/i18n/Plural.h"

#include <QtTest>

using namespace corvant;

class PluralTest : public QObject {
    Q_OBJECT
private slots:
    void formsFollowTheRulesOfEachLanguage_data() {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("russian");
        QTest::addColumn<QString>("ukrainian");
        QTest::addColumn<QString>("english");
        // Names each row after its count, so a failing row reports the number.
        const auto row = [](qint64 n, const char* ru, const char* uk, const char* en) {
            QTest::newRow(qPrintable(QString::number(n)))
                << n << QString::fromUtf8(ru) << QString::fromUtf8(uk) << QString::fromUtf8(en);
        };
        row(0, "0 веток", "0 гілок", "0 branches");
        row(1, "1 ветка", "1 гілка", "1 branch");
        row(2, "2 ветки", "2 гілки", "2 branches");
        row(4, "4 ветки", "4 гілки", "4 branches");
        row(5, "5 веток", "5 гілок", "5 branches");
        row(11, "11 веток", "11 гілок", "11 branches");
        row(12, "12 веток", "12 гілок", "12 branches");
        row(14, "14 веток", "14 гілок", "14 branches");
        // 21 and 1001 take the singular in Russian and Ukrainian while 11 and 111 do not: the form
        // follows the last digit unless the last two digits are 11 to 14. English uses the plural
        // for every count but 1.
        row(21, "21 ветка", "21 гілка", "21 branches");
        row(22, "22 ветки", "22 гілки", "22 branches");
        row(25, "25 веток", "25 гілок", "25 branches");
        row(111, "111 веток", "111 гілок", "111 branches");
        row(112, "112 веток", "112 гілок", "112 branches");
        row(1001, "1001 ветка", "1001 гілка", "1001 branches");
    }
    void formsFollowTheRulesOfEachLanguage() {
        QFETCH(qint64, count);
        QFETCH(QString, russian);
        QFETCH(QString, ukrainian);
        QFETCH(QString, english);
        QCOMPARE(counted(count, phrase::branches, QLocale(QLocale::Russian)), russian);
        QCOMPARE(counted(count, phrase::branches, QLocale(QLocale::Ukrainian)), ukrainian);
        QCOMPARE(counted(count, phrase::branches, QLocale(QLocale::English)), english);
    }

    // Every phrase has its forms in its own words: one, few and many differ where the language
    // makes them differ, and each keeps the count.
    void everyPhraseHasDistinctForms() {
        for (const CountedPhrase* p :
             {&phrase::filesChanged, &phrase::branches, &phrase::changes, &phrase::moreTags,
              &phrase::incomingCommits, &phrase::localCommits}) {
            // Each pointer gives three views, taken here in order as the one, few and many forms;
            // all three must differ and each must contain the %1 placeholder where the number
            // goes.
            for (const QStringView* forms : {p->russian, p->ukrainian}) {
                QVERIFY(forms[0] != forms[1] && forms[1] != forms[2] && forms[0] != forms[2]);
                for (int i = 0; i < 3; ++i)
                    QVERIFY(forms[i].contains(u"%1"));
            }
            // English is checked only for a singular that differs from the plural, not for the
            // placeholder.
            QVERIFY(p->english[0] != p->english[1]);
        }
        QCOMPARE(counted(1, phrase::filesChanged, QLocale(QLocale::English)),
                 QStringLiteral("1 file changed"));
        QCOMPARE(counted(2, phrase::filesChanged, QLocale(QLocale::Russian)),
                 QStringLiteral("2 файла изменено"));
        // The Ukrainian moreTags form puts words before the number, so the placeholder need not
        // come first.
        QCOMPARE(counted(3, phrase::moreTags, QLocale(QLocale::Ukrainian)),
                 QStringLiteral("І ще 3 теги"));
    }
};

QTEST_MAIN(PluralTest)
#include "tst_plural.moc"
