/*
 * Checks LocalizedText, a label whose text is looked up from its source text in the locale the
 * widget itself has, whether set directly or inherited from its parent, rather than in the
 * process-wide language. It also checks that markup is shown literally.
 */
#include "ui/i18n/Localisation.h"
#include "ui/i18n/LocalizedText.h"

#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

using namespace corvant;
using namespace Qt::StringLiterals;

class LocalizedTextTest : public QObject {
    Q_OBJECT
private slots:
    // Restores the process-wide language after every test so one test's setting does not carry
    // into the next.
    void cleanup() { setActiveLanguage(false, false); }

    void followsItsOwnLocale() {
        // The process-wide language does not decide what a label shows; its locale does.
        setActiveLanguage(true, false);
        LocalizedText label(u"theCommandFailed"_s);
        label.setLocale(QLocale(QLocale::Russian));
        QCOMPARE(label.text(), u"Команда завершилась с ошибкой."_s);
        label.setLocale(QLocale(QLocale::Ukrainian));
        QCOMPARE(label.text(), u"Команда завершилася з помилкою."_s);
        label.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(label.text(), u"The command failed."_s);
        QCOMPARE(label.sourceText(), u"theCommandFailed"_s);

        // A source text can itself be a translated phrase with numbers; under the English locale
        // set above it shows the English form.
        label.setSourceText(u"В индексе: 2 из 4"_s);
        QCOMPARE(label.text(), u"Staged: 2 of 4"_s);
    }

    void childFollowsItsParentsLocale() {
        QWidget parent;
        parent.setLocale(QLocale(QLocale::Russian));
        // The label sets no locale of its own, so it takes its parent's and updates when the
        // parent's changes.
        auto* label = new LocalizedText(u"done"_s, &parent);
        auto* layout = new QVBoxLayout(&parent);
        layout->addWidget(label);
        QCOMPARE(label->text(), u"Готово"_s);
        parent.setLocale(QLocale(QLocale::English));
        QCOMPARE(label->text(), u"Done"_s);
    }

    void showsMarkupAsPlainText() {
        const QString markup = u"<img src=\"/etc/passwd\"><b>x</b>"_s;
        LocalizedText label(markup);
        // Plain-text format means the tags are shown as characters, not rendered; with no
        // translation for this text it comes back unchanged.
        QCOMPARE(label.textFormat(), Qt::PlainText);
        QCOMPARE(label.text(), markup);
    }
};

QTEST_MAIN(LocalizedTextTest)
#include "tst_ui_localizedtext.moc"
