// Reads every scene (the main window, the views and the dialogs, as corvant-shots renders them)
// the way a screen reader does, through QAccessible, in all three languages: every control a
// user can reach or press must have a name, and Tab must reach every visible, enabled control.

#include "Scenes.h"

#include "support/RepoFixture.h"
#include "ui/i18n/Catalogue.h"
#include "ui/i18n/Localisation.h"
#include "ui/theme/Icons.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/KeyboardDialog.h"
#include "ui/widgets/Ui.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <map>
#include <memory>

using namespace corvant;

namespace {

// Labels a widget in fault messages as "objectName (ClassName)", with a placeholder when it has no
// object name. For example "planted-icon (QToolButton)" is the exact text plantedFaultsAreReported
// compares against.
QString describe(const QObject* object) {
    const QString name =
        object->objectName().isEmpty() ? QStringLiteral("(no object name)") : object->objectName();
    return name + QStringLiteral(" (") + QString::fromLatin1(object->metaObject()->className()) +
           u')';
}

// Roles a user acts on; anything else counts when it takes focus.
bool actionable(QAccessibleInterface* node) {
    // The listed roles count whether or not they take focus. Any other role counts only when its
    // state is focusable, so a focusable item of some other role must also carry a name.
    switch (node->role()) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::Link:
    case QAccessible::PageTab:
    case QAccessible::Slider:
        return true;
    default:
        return node->state().focusable;
    }
}

// Walks the accessibility tree depth first and stops at invalid or invisible nodes, which skips
// their children as well. The depth limit of 80 stops a very deep or looping tree from recursing
// without end.
void walkNames(QAccessibleInterface* node, QStringList& faults, int depth = 0) {
    if (!node || !node->isValid() || depth > 80 || node->state().invisible)
        return;
    // The name is trimmed, so a name made only of spaces still counts as missing.
    if (actionable(node) && node->text(QAccessible::Name).trimmed().isEmpty()) {
        QString where = node->object() ? describe(node->object()) : QStringLiteral("(no object)");
        // Rows and cells of an item view answer for their view.
        if (node->role() == QAccessible::ListItem || node->role() == QAccessible::Cell ||
            node->role() == QAccessible::Row)
            where += QStringLiteral(", an item");
        faults << where + QStringLiteral(": no accessible name");
    }
    // Children are fetched by index, and a null child is dropped by the guard at the top of the
    // next call.
    for (int i = 0; i < node->childCount(); ++i)
        walkNames(node->child(i), faults, depth + 1);
}

// Decides which widgets the Tab check covers: buttons and combo boxes always, a line edit only
// when it is not a combo box's own editor, and a plain text editor only when it can be edited.
bool isControl(const QWidget* widget) {
    if (qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget))
        return true;
    if (const auto* field = qobject_cast<const QLineEdit*>(widget))
        return !qobject_cast<const QComboBox*>(field->parentWidget());
    if (const auto* editor = qobject_cast<const QPlainTextEdit*>(widget))
        return !editor->isReadOnly();
    return false;
}

// Catalogue keys and command ids: a shown text equal to one is a text nobody translated.
const QSet<QString>& bareKeys() {
    // The set is built once, on the first call, from the English catalogue keys plus the listed
    // ids. It is then reused for every scene and language.
    static const QSet<QString> keys = [] {
        QSet<QString> result;
        for (const catalogue::Entry& entry : catalogue::texts(Language::English))
            result.insert(entry.key.toString());
        for (const char* id : {"errorLog", "windowMenu", "newBranch", "conflicts", "orientation"})
            result.insert(QString::fromLatin1(id));
        return result;
    }();
    return keys;
}

// For each widget visible to the window, compares its label or button text, its tooltip and its
// accessible name, each trimmed, against the key set. Widgets of other types contribute only
// tooltip and name. Each matching string adds its own fault, so one widget can add up to three.
QStringList bareKeyFaults(QWidget* window) {
    QStringList faults;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window))
            continue;
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            text = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            text = button->text();
        for (const QString& shown : {text, widget->toolTip(), widget->accessibleName()}) {
            if (bareKeys().contains(shown.trimmed()))
                faults << describe(widget) + QStringLiteral(": shows the bare key ") + shown;
        }
    }
    return faults;
}

// Faults of one window: unnamed controls, and controls that Tab does not reach.
QStringList accessibilityFaults(QWidget* window) {
    QStringList faults;
    // The walk starts at the window's own interface, so the window itself is checked along with
    // everything under it.
    walkNames(QAccessible::queryAccessibleInterface(window), faults);

    // Follows nextInFocusChain from the window until it returns to the window or the chain ends.
    // The cap of 100000 ends the loop if the chain cycles without passing the window again.
    QSet<QWidget*> chain;
    QWidget* at = window;
    do {
        chain.insert(at);
        at = at->nextInFocusChain();
    } while (at && at != window && chain.size() < 100000);
    // A visible, enabled control fails if its focus policy lacks Tab focus or it is not on the
    // chain. ClickFocus alone, as on "mouse-only" below, fails the first test.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!isControl(widget) || !widget->isVisibleTo(window) || !widget->isEnabled())
            continue;
        if (!(widget->focusPolicy() & Qt::TabFocus) || !chain.contains(widget))
            faults << describe(widget) + QStringLiteral(": Tab does not reach it");
    }
    return faults;
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    // Builds one repository for all rows: two commits, a tag, a second branch, a stash, an
    // unstaged change, an untracked file and a staged file. Accessible names are installed before
    // any scene is made, which the tooltip and placeholder checks below depend on.
    void initTestCase() {
        test::isolateEnvironment();
        Theme::setAnimationsEnabled(false);
        Theme::apply(false);
        ui::installAccessibleNames();
        QVERIFY(m_repo.isValid());
        m_repo.commitFile(QStringLiteral("README.md"), "# Demo\n", QStringLiteral("Start"));
        m_repo.commitFile(QStringLiteral("src/a.txt"), "a\n", QStringLiteral("Add a"));
        m_repo.git({QStringLiteral("tag"), QStringLiteral("v1.0")});
        m_repo.git({QStringLiteral("branch"), QStringLiteral("feature/export")});
        m_repo.write(QStringLiteral("src/a.txt"), "stashed\n");
        m_repo.git({QStringLiteral("stash"), QStringLiteral("push"), QStringLiteral("-m"),
                    QStringLiteral("Work in progress")});
        m_repo.write(QStringLiteral("src/a.txt"), "changed\n");
        m_repo.write(QStringLiteral("src/new.txt"), "new\n");
        m_repo.write(QStringLiteral("staged.txt"), "staged\n");
        m_repo.git({QStringLiteral("add"), QStringLiteral("staged.txt")});
    }

    // The stages are released here, before the fixture repository member goes with the test
    // object.
    void cleanupTestCase() { m_stages.clear(); }

    // Adds one row per language and scene, named "language/scene", so a failure names both.
    void everySceneIsNamedAndReachable_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("scene");
        for (const QString& language :
             {QStringLiteral("en"), QStringLiteral("ru"), QStringLiteral("uk")}) {
            for (const scenes::Scene& scene : scenes::all()) {
                const QString row = language + u'/' + scene.name;
                QTest::newRow(qPrintable(row)) << language << scene.name;
            }
        }
    }

    void everySceneIsNamedAndReachable() {
        QFETCH(QString, language);
        QFETCH(QString, scene);
        const Language lang = languageFromCode(language);
        // The flags are the English and Ukrainian tests; for "ru" both are false.
        setActiveLanguage(lang == Language::English, lang == Language::Ukrainian);
        QLocale::setDefault(QLocale(language));
        // Stages are cached per language, so each language builds its stage once and all its
        // scenes share it.
        scenes::Stage& stage = stageFor(language);
        const auto found = std::find_if(scenes::all().cbegin(), scenes::all().cend(),
                                        [&](const scenes::Scene& s) { return s.name == scene; });
        QVERIFY(found != scenes::all().cend());
        // make may return null, and the QVERIFY2 below fails the row in that case.
        std::unique_ptr<QWidget> window = found->make(stage);
        QVERIFY2(window, "the fixture repository has what every scene shows");
        window->show();
        scenes::waitUntil([] { return true; });
        // Handles pending events so the shown window is laid out before it is read.
        QCoreApplication::processEvents();
        // Both fault lists go into one message, so every fault of the scene appears in a single
        // failure.
        const QStringList faults = accessibilityFaults(window.get()) + bareKeyFaults(window.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The walk finds what it is there to find; a tooltip is enough to name an icon button.
    void plantedFaultsAreReported() {
        // Plants four widgets: an icon button with no name, one named only by a tooltip, one
        // reachable only by click, and a field with only a placeholder. Exactly the first and
        // third must be reported, in that order.
        KeyboardDialog dialog(QStringLiteral("Planted"));
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        auto* unnamed = new QToolButton;
        unnamed->setObjectName(QStringLiteral("planted-icon"));
        unnamed->setIcon(icons::icon(u"refresh", 20, Qt::black));
        auto* named = new QToolButton;
        named->setObjectName(QStringLiteral("tooltip-icon"));
        named->setIcon(icons::icon(u"refresh", 20, Qt::black));
        named->setToolTip(QStringLiteral("Refresh"));
        auto* unreachable = new QToolButton;
        unreachable->setObjectName(QStringLiteral("mouse-only"));
        unreachable->setText(QStringLiteral("Go"));
        unreachable->setFocusPolicy(Qt::ClickFocus);
        auto* field = new QLineEdit;
        field->setObjectName(QStringLiteral("placeholder-field"));
        field->setPlaceholderText(QStringLiteral("Commit message"));
        for (QWidget* widget : {static_cast<QWidget*>(unnamed), static_cast<QWidget*>(named),
                                static_cast<QWidget*>(unreachable), static_cast<QWidget*>(field)})
            layout->addWidget(widget);
        dialog.setContent(content);
        dialog.addCloseButton();
        dialog.show();
        QCoreApplication::processEvents();

        const QStringList faults = accessibilityFaults(&dialog);
        QCOMPARE(faults,
                 (QStringList{QStringLiteral("planted-icon (QToolButton): no accessible name"),
                              QStringLiteral("mouse-only (QToolButton): Tab does not reach it")}));
        QCOMPARE(named->accessibleName(), QStringLiteral("Refresh"));
        QCOMPARE(field->accessibleName(), QStringLiteral("Commit message"));
        // No shown text equals a key yet. The label added next shows the "errorLog" id from
        // bareKeys and must be the single fault.
        QVERIFY(bareKeyFaults(&dialog).isEmpty());
        auto* key = new QLabel(QStringLiteral("errorLog"));
        key->setObjectName(QStringLiteral("raw-key"));
        layout->addWidget(key);
        QCoreApplication::processEvents(); // a layout shows what it was given on the next turn
        QCOMPARE(bareKeyFaults(&dialog),
                 QStringList{QStringLiteral("raw-key (QLabel): shows the bare key errorLog")});

        // Names follow what they come from, and one set on purpose stays.
        named->setToolTip(ui::plainToolTip(QStringLiteral("Оновити")));
        // The name follows a tooltip that changes later, here taking the text given to
        // plainToolTip.
        QCOMPARE(named->accessibleName(), QStringLiteral("Оновити"));
        // A name set explicitly is kept when a tooltip is set afterwards.
        unnamed->setAccessibleName(QStringLiteral("Reload"));
        unnamed->setToolTip(QStringLiteral("Something else"));
        QCOMPARE(unnamed->accessibleName(), QStringLiteral("Reload"));
        // Also when the name comes after a tooltip had already given one.
        named->setAccessibleName(QStringLiteral("Refresh the repository"));
        named->setToolTip(QStringLiteral("Refresh"));
        QCOMPARE(named->accessibleName(), QStringLiteral("Refresh the repository"));
    }

private:
    // operator[] inserts an empty pointer for a new language. The stage is then created over the
    // fixture's path on first use and kept for later rows.
    scenes::Stage& stageFor(const QString& language) {
        auto& stage = m_stages[language];
        if (!stage)
            stage = std::make_unique<scenes::Stage>(m_repo.path());
        return *stage;
    }

    test::RepoFixture m_repo;
    // Keyed by language code; owns each language's stage until cleanupTestCase.
    std::map<QString, std::unique_ptr<scenes::Stage>> m_stages;
};

QTEST_MAIN(AccessibilityTest)
#include "tst_ui_accessibility.moc"
