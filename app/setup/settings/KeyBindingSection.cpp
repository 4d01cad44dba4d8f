/*
 * Builds the key-binding part of the settings dialog as rows of buttons, each named by a row id
 * made of a group prefix and a binding name. A button opens a capture dialog through openCapture,
 * whose result is written into the shared TilingShortcuts copy before `changed` runs. In the
 * settings dialog that callback schedules a rebuild, so button labels and the conflict list taken
 * in the constructor are fresh after every edit. The prefix drop-down goes through choosePrefix,
 * which records a refusal in the dialog's "notification" property; the constructor shows that
 * property as a warning, and resets and accepted captures clear it.
 */
#include "setup/settings/KeyBindingSection.h"

#include "setup/settings/BindingEdits.h"
#include "setup/settings/CaptureDialogs.h"
#include "setup/settings/SettingsTexts.h"
#include "tiling/model/TilingToolKeys.h"
#include "ui/i18n/Localisation.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/ComboBox.h"
#include "ui/widgets/Ui.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvant {

namespace {

// Row-id prefixes; rowTitle and openCapture tell the groups apart by these.
const QString movementPrefix = QStringLiteral("shortcut-");
const QString navigationPrefix = QStringLiteral("navigation-");
const QString actionPrefix = QStringLiteral("window-shortcut-");
const QString toolPrefix = QStringLiteral("toolbar-key-");

} // namespace

KeyBindingSection::KeyBindingSection(TilingShortcuts& shortcuts, int& prefixVersion,
                                     const QLocale& locale, std::function<void()> changed,
                                     QWidget* dialog)
    : m_shortcuts(shortcuts)
    , m_prefixVersion(prefixVersion)
    , m_locale(locale)
    , m_changed(std::move(changed))
    , m_dialog(dialog)
    , m_conflicts(bindings::conflicts(shortcuts)) {
    setObjectName(QStringLiteral("key-binding-section"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style::spacingS);

    addHeading(column, u"moveHeading");
    auto* note = ui::label(settings::text(u"moveNote", m_locale), "muted");
    note->setWordWrap(true);
    column->addWidget(note);
    // The loop counts fix how many rows each group shows; each name is paired with the label of
    // the binding at the same index.
    for (int i = 0; i < 4; ++i)
        addRow(column, movementPrefix + TilingShortcuts::movementNames()[i],
               shortcuts.movement()[i].label());
    addReset(column, u"resetMovement", bindings::resetMovement);
    addSeparator(column);

    addHeading(column, u"chainHeading");
    for (int i = 0; i < 2; ++i)
        addRow(column, navigationPrefix + TilingShortcuts::navigationNames()[i],
               shortcuts.navigation()[i].label());
    addReset(column, u"resetNavigation", bindings::resetNavigation);
    addSeparator(column);

    addHeading(column, u"actionsHeading");
    for (int i = 0; i < 4; ++i)
        addRow(column, actionPrefix + TilingShortcuts::windowActionNames()[i],
               shortcuts.windowActions()[i].label());
    addReset(column, u"resetActions", bindings::resetWindowActions);
    addSeparator(column);

    addHeading(column, u"toolbarHeading");
    auto* toolNote = ui::label(settings::text(u"toolbarNote", m_locale), "muted");
    toolNote->setWordWrap(true);
    column->addWidget(toolNote);
    auto* prefixLabel = ui::label(settings::text(u"sharedPrefix", m_locale));
    column->addWidget(prefixLabel);
    auto* prefix = new ComboBox;
    // A new name with every change, so the box always shows the prefix in force.
    prefix->setObjectName(QStringLiteral("toolbar-prefix-") + QString::number(m_prefixVersion));
    prefix->setAccessibleName(prefixLabel->text());
    prefixLabel->setBuddy(prefix);
    for (const keys::Physical key : bindings::prefixChoices())
        prefix->addItem(TilingToolKeys::keyLabel(key), QVariant::fromValue(key));
    // indexOf gives -1 when the current prefix is not among the choices, which leaves the box with
    // no selection.
    prefix->setCurrentIndex(bindings::prefixChoices().indexOf(shortcuts.toolModifier()));
    // activated fires for user choices only, so setCurrentIndex above does not trigger a prefix
    // change.
    connect(prefix, &QComboBox::activated, this, [this, prefix](int index) {
        const auto key = prefix->itemData(index).value<keys::Physical>();
        choosePrefix(m_dialog, m_shortcuts, m_prefixVersion, key, m_locale);
        m_changed();
    });
    column->addWidget(prefix);
    // A refused prefix leaves its message in the dialog's "notification" property; it is shown
    // here on the next build and cleared by a reset, an accepted capture or an accepted prefix.
    if (const QString notice = dialog ? dialog->property("notification").toString() : QString();
        !notice.isEmpty()) {
        auto* refusal = ui::label(QStringLiteral("⚠ ") + notice, "warning");
        refusal->setObjectName(QStringLiteral("toolbar-prefix-refused"));
        refusal->setWordWrap(true);
        column->addWidget(refusal);
    }
    for (const QString& name : TilingToolKeys::toolbarNames())
        addRow(column, toolPrefix + name, shortcuts.toolLabel(name));
    addReset(column, u"resetToolbar", bindings::resetToolbar);
    addSeparator(column);
}

void KeyBindingSection::addHeading(QVBoxLayout* column, QStringView id) {
    auto* heading = ui::label(settings::text(id, m_locale), "section");
    heading->setAccessibleName(heading->text());
    column->addWidget(heading);
}

void KeyBindingSection::addRow(QVBoxLayout* column, const QString& id, const QString& label) {
    auto* row = new QHBoxLayout;
    const QString title = rowTitle(id, m_locale);
    auto* name = ui::label(title);
    name->setWordWrap(true);
    row->addWidget(name, 1);
    auto* button = ui::button(
        label,
        [this, id] {
            // m_dialog is a QPointer, so a click after the settings dialog is gone opens nothing.
            if (m_dialog)
                openCapture(m_dialog, m_shortcuts, id, m_locale, m_changed);
        },
        true, "outlined");
    button->setObjectName(id);
    button->setAccessibleName(title + QStringLiteral(": ") + label);
    row->addWidget(button);
    column->addLayout(row);
    // A clash (left by a reset) is said in words, not by colour alone.
    QStringList others;
    // Each pair naming this row adds the title of its other side, so a clash between
    // "shortcut-left" and "navigation-next" is listed under both rows.
    for (const auto& [a, b] : std::as_const(m_conflicts)) {
        if (a == id)
            others << rowTitle(b, m_locale);
        else if (b == id)
            others << rowTitle(a, m_locale);
    }
    if (!others.isEmpty()) {
        auto* clash = ui::label(QStringLiteral("⚠ ") + settings::text(u"conflictWith", m_locale) +
                                    others.join(QStringLiteral(", ")),
                                "warning");
        clash->setObjectName(id + QStringLiteral("-conflict"));
        clash->setWordWrap(true);
        column->addWidget(clash);
        // The clash text also becomes the button's accessible description, so a screen reader
        // hears it on focus.
        button->setAccessibleDescription(clash->text());
    }
}

void KeyBindingSection::addReset(QVBoxLayout* column, QStringView id,
                                 std::function<void(TilingShortcuts&)> reset) {
    auto* button = ui::button(
        settings::text(id, m_locale),
        [this, reset] {
            // The reset edits the shared copy, clears any prefix refusal, then lets changed
            // rebuild.
            reset(m_shortcuts);
            if (m_dialog)
                m_dialog->setProperty("notification", QString());
            m_changed();
        },
        true, "text");
    button->setObjectName(QStringLiteral("reset-") + id.toString());
    column->addWidget(button, 0, Qt::AlignLeft);
}

void KeyBindingSection::addSeparator(QVBoxLayout* column) {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    column->addWidget(line);
}

QString KeyBindingSection::rowTitle(const QString& id, const QLocale& locale) {
    // For the three shortcut groups the text id is the rest of the row id: "shortcut-left" looks
    // up "left".
    for (const QString* prefix : {&movementPrefix, &navigationPrefix, &actionPrefix}) {
        if (id.startsWith(*prefix))
            return settings::text(id.mid(prefix->size()), locale);
    }
    if (id.startsWith(toolPrefix))
        return toolbarCommandTitle(QStringView(id).mid(toolPrefix.size()), locale);
    // An id with no known prefix is its own title.
    return id;
}

KeyCaptureDialog* KeyBindingSection::openCapture(QWidget* dialog, TilingShortcuts& shortcuts,
                                                 const QString& id, const QLocale& locale,
                                                 std::function<void()> changed) {
    KeyCaptureDialog* capture = nullptr;
    std::function<void(const capture::Outcome&)> apply;
    // Position of the row's binding name in its group's name list.
    auto indexOf = [&id](const QStringList& names, const QString& prefix) {
        return names.indexOf(id.mid(prefix.size()));
    };
    // Each branch builds a dialog that refuses what bindings reports as taken for this one
    // binding, and an apply step that writes the outcome back into shortcuts.
    if (id.startsWith(toolPrefix)) {
        const QString command = id.mid(toolPrefix.size());
        const bindings::Taken taken = bindings::forTool(shortcuts, command);
        capture = new ToolKeyCaptureDialog(taken.letters, taken.signatures, locale, dialog);
        // applyToolCapture receives the whole outcome, since a toolbar entry can take a Letter or
        // a Binding; the other groups only take o.binding.
        apply = [&shortcuts, command](const capture::Outcome& outcome) {
            bindings::applyToolCapture(shortcuts, command, outcome);
        };
    } else if (id.startsWith(movementPrefix)) {
        const auto which = static_cast<TilingShortcuts::Movement>(
            indexOf(TilingShortcuts::movementNames(), movementPrefix));
        capture = new ShortcutCaptureDialog(bindings::forMovement(shortcuts, which).signatures,
                                            locale, dialog);
        apply = [&shortcuts, which](const capture::Outcome& o) {
            shortcuts.setMovement(which, o.binding);
        };
    } else if (id.startsWith(navigationPrefix)) {
        const auto which = static_cast<TilingShortcuts::Navigation>(
            indexOf(TilingShortcuts::navigationNames(), navigationPrefix));
        capture = new ShortcutCaptureDialog(bindings::forNavigation(shortcuts, which).signatures,
                                            locale, dialog);
        apply = [&shortcuts, which](const capture::Outcome& o) {
            shortcuts.setNavigation(which, o.binding);
        };
    } else if (id.startsWith(actionPrefix)) {
        const auto which = static_cast<TilingShortcuts::WindowAction>(
            indexOf(TilingShortcuts::windowActionNames(), actionPrefix));
        capture = new ShortcutCaptureDialog(bindings::forWindowAction(shortcuts, which).signatures,
                                            locale, dialog);
        apply = [&shortcuts, which](const capture::Outcome& o) {
            shortcuts.setWindowAction(which, o.binding);
        };
    }
    // An id of no known group opens nothing and returns null.
    if (!capture)
        return nullptr;
    capture->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> owner(dialog);
    // dialog as context drops the connection if the settings dialog is destroyed; owner adds the
    // visibility check, and an empty result means the capture was cancelled.
    QObject::connect(capture, &QDialog::finished, dialog,
                     [capture, owner, apply, changed = std::move(changed)] {
                         // The settings dialog may have closed meanwhile: nothing changes then.
                         if (!owner || !owner->isVisible() || !capture->result())
                             return;
                         // Apply, clear the refusal, then changed, in that order, so the rebuild
                         // sees the new binding.
                         apply(*capture->result());
                         owner->setProperty("notification", QString());
                         changed();
                     });
    // open() shows it window-modal and returns at once; the result arrives through finished.
    capture->open();
    return capture;
}

bool KeyBindingSection::choosePrefix(QWidget* dialog, TilingShortcuts& shortcuts,
                                     int& prefixVersion, keys::Physical prefix,
                                     const QLocale& locale) {
    // Counted up even when refused, so the drop-down gets a new object name either way.
    ++prefixVersion;
    const bool taken = bindings::trySetPrefix(shortcuts, prefix);
    // A true result from trySetPrefix clears the notification; false stores the prefixConflict
    // text and announces it.
    const QString message = taken ? QString() : settings::text(u"prefixConflict", locale);
    if (dialog) {
        dialog->setProperty("notification", message);
        if (!taken)
            ui::announce(dialog, message);
    }
    return taken;
}

} // namespace corvant
