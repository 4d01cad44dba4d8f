/*
 * Holds the edit rules of the tiling shortcut settings. The for* functions build a Taken for one
 * binding: every other binding's signature, plus, for a toolbar entry, the letters already in use
 * after the shared prefix, which a capture dialog must refuse. applyToolCapture() stores a
 * captured toolbar key, trySetPrefix() guards the prefix change, and the reset functions restore
 * one group each from the defaults. conflicts() lists every pair of bindings that answer to the
 * same signature.
 */
#include "setup/settings/BindingEdits.h"

#include "tiling/model/TilingToolKeys.h"

namespace corvant::bindings {

namespace {

// `except` is an index into `bindings`; the default -1 matches no index, so every binding is
// added.
template <std::size_t N>
void addAll(QStringList& out, const std::array<TilingBinding, N>& bindings, int except = -1) {
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<int>(i) != except)
            out << bindings[i].signature();
    }
}

// The toolbar's signatures and every movement, navigation and window-action binding but the one
// being edited (its index in its own group; -1 in the others).
Taken allBut(const TilingShortcuts& shortcuts, int movement, int navigation, int windowAction) {
    Taken taken;
    taken.signatures = shortcuts.toolbarSignatures();
    addAll(taken.signatures, shortcuts.movement(), movement);
    addAll(taken.signatures, shortcuts.navigation(), navigation);
    addAll(taken.signatures, shortcuts.windowActions(), windowAction);
    return taken;
}

} // namespace

const QStringList& reservedToolbarSignatures() {
    static const QStringList reserved{
        TilingBinding::withControl(keys::logical::arrowLeft).signature(),
        TilingBinding::withControl(keys::logical::arrowRight).signature()};
    return reserved;
}

// For movement index 2 this is allBut(shortcuts, 2, -1, -1): every movement binding but index 2,
// with all navigation and window-action bindings and the toolbar signatures.
Taken forMovement(const TilingShortcuts& shortcuts, TilingShortcuts::Movement which) {
    return allBut(shortcuts, static_cast<int>(which), -1, -1);
}

Taken forNavigation(const TilingShortcuts& shortcuts, TilingShortcuts::Navigation which) {
    return allBut(shortcuts, -1, static_cast<int>(which), -1);
}

Taken forWindowAction(const TilingShortcuts& shortcuts, TilingShortcuts::WindowAction which) {
    return allBut(shortcuts, -1, -1, static_cast<int>(which));
}

// Unlike the other groups, a tool also refuses the reserved Ctrl + Left and Ctrl + Right and the
// letters of the other tools.
Taken forTool(const TilingShortcuts& shortcuts, const QString& command) {
    Taken taken;
    taken.signatures = shortcuts.toolbarSignatures(command);
    addAll(taken.signatures, shortcuts.movement());
    addAll(taken.signatures, shortcuts.navigation());
    addAll(taken.signatures, shortcuts.windowActions());
    taken.signatures << reservedToolbarSignatures();
    const auto& names = TilingToolKeys::toolbarNames();
    for (int i = 0; i < TilingShortcuts::count; ++i) {
        if (names[i] == command)
            continue;
        // A tool with its own binding adds that binding's signature instead of its letter, so that
        // letter stays free for another tool.
        if (const auto& own = shortcuts.toolOverrides()[i])
            taken.signatures << own->signature();
        else
            taken.letters << shortcuts.tools()[i];
    }
    return taken;
}

void applyToolCapture(TilingShortcuts& shortcuts, const QString& command,
                      const capture::Outcome& outcome) {
    // Ignore, Cancel and Refuse outcomes fall through both branches and leave `shortcuts`
    // unchanged.
    if (outcome.kind == capture::Outcome::Letter) {
        shortcuts.setTool(command, outcome.letter);
        shortcuts.setToolOverride(command, std::nullopt);
    } else if (outcome.kind == capture::Outcome::Binding) {
        // The letter set earlier stays stored, so a later Letter capture or a reset can bring it
        // back.
        shortcuts.setToolOverride(command, outcome.binding);
    }
}

bool trySetPrefix(TilingShortcuts& shortcuts, keys::Physical prefix) {
    // Both checks must pass; on false the modifier is unchanged.
    if (!TilingToolKeys::isAllowedPrefix(prefix) || !shortcuts.canUsePrefix(prefix))
        return false;
    shortcuts.setToolModifier(prefix);
    return true;
}

void resetMovement(TilingShortcuts& shortcuts) {
    const auto& defaults = TilingShortcuts::defaultMovement();
    // The counts 4, 2 and 4 in these resets are the sizes of the movement, navigation and
    // window-action groups; each index is cast to that group's enum.
    for (int i = 0; i < 4; ++i)
        shortcuts.setMovement(static_cast<TilingShortcuts::Movement>(i), defaults[i]);
}

void resetNavigation(TilingShortcuts& shortcuts) {
    const auto& defaults = TilingShortcuts::defaultNavigation();
    for (int i = 0; i < 2; ++i)
        shortcuts.setNavigation(static_cast<TilingShortcuts::Navigation>(i), defaults[i]);
}

void resetWindowActions(TilingShortcuts& shortcuts) {
    const auto& defaults = TilingShortcuts::defaultWindowActions();
    for (int i = 0; i < 4; ++i)
        shortcuts.setWindowAction(static_cast<TilingShortcuts::WindowAction>(i), defaults[i]);
}

void resetToolbar(TilingShortcuts& shortcuts) {
    // A default-constructed TilingShortcuts supplies the default letters and prefix.
    const TilingShortcuts fresh;
    const auto& names = TilingToolKeys::toolbarNames();
    for (int i = 0; i < TilingShortcuts::count; ++i) {
        shortcuts.setTool(names[i], fresh.tools()[i]);
        // Overrides are cleared so that each entry is again its prefix + letter.
        shortcuts.setToolOverride(names[i], std::nullopt);
    }
    shortcuts.setToolModifier(fresh.toolModifier());
}

const QList<keys::Physical>& prefixChoices() {
    static const QList<keys::Physical> choices = [] {
        using namespace keys::physical;
        // Eight named keys come first, then the run from f13 through f24, numpad0 and nine keys
        // from numpad1; the loops step through consecutive keys::Physical values.
        QList<keys::Physical> list{altRight, altLeft,   controlLeft, controlRight,
                                   metaLeft, metaRight, printScreen, capsLock};
        for (keys::Physical key = f13; key <= f24; ++key)
            list << key;
        list << numpad0;
        for (keys::Physical key = numpad1; key < numpad1 + 9; ++key)
            list << key;
        return list;
    }();
    return choices;
}

QList<QPair<QString, QString>> conflicts(const TilingShortcuts& shortcuts) {
    QList<QPair<QString, QString>> entries; // id, signature
    const QStringList& moves = TilingShortcuts::movementNames();
    for (int i = 0; i < 4; ++i)
        entries.append(
            {QStringLiteral("shortcut-") + moves[i], shortcuts.movement()[i].signature()});
    const QStringList& steps = TilingShortcuts::navigationNames();
    for (int i = 0; i < 2; ++i)
        entries.append(
            {QStringLiteral("navigation-") + steps[i], shortcuts.navigation()[i].signature()});
    const QStringList& actions = TilingShortcuts::windowActionNames();
    for (int i = 0; i < 4; ++i)
        entries.append({QStringLiteral("window-shortcut-") + actions[i],
                        shortcuts.windowActions()[i].signature()});
    const auto& names = TilingToolKeys::toolbarNames();
    for (int i = 0; i < TilingShortcuts::count; ++i) {
        const QString id = QStringLiteral("toolbar-key-") + names[i];
        // A tool with its own binding is listed by that signature; otherwise by its prefix +
        // letter combination, and not at all when prefixBinding() gives none.
        if (const auto& own = shortcuts.toolOverrides()[i])
            entries.append({id, own->signature()});
        else if (const auto combo =
                     TilingToolKeys::prefixBinding(shortcuts.toolModifier(), shortcuts.tools()[i]))
            entries.append({id, combo->signature()});
    }
    QList<QPair<QString, QString>> pairs;
    // Every pair is compared, so three ids sharing one signature give three pairs: (a, b), (a, c)
    // and (b, c), each with the earlier-listed id first.
    for (qsizetype a = 0; a < entries.size(); ++a) {
        for (qsizetype b = a + 1; b < entries.size(); ++b) {
            if (entries[a].second == entries[b].second)
                pairs.append({entries[a].first, entries[b].first});
        }
    }
    return pairs;
}

} // namespace corvant::bindings
