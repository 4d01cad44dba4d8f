/*
 * Checks that a MainWindow built without a controller takes the program name as its title and
 * shows that name in a centred plain-text placeholder label.
 */
#include "shell/screens/MainWindow.h"

#include <QLabel>
#include <QtTest>

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void showsThePlaceholderPage() {
        corvant::MainWindow window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Corvant"));
        auto* placeholder = window.findChild<QLabel*>(QStringLiteral("placeholder"));
        QVERIFY(placeholder);
        QCOMPARE(placeholder->text(), QStringLiteral("Corvant"));
        QCOMPARE(placeholder->textFormat(), Qt::PlainText);
        QCOMPARE(placeholder->alignment(), Qt::AlignCenter);
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_ui_mainwindow.moc"
