/*
 * Holds the workspace's shortcut set and its defaults: four movement, two navigation and four
 * window-action bindings, plus a letter key per toolbar entry that combines with one shared prefix
 * key unless the entry has an override binding. Toolbar lookups go through
 * TilingToolKeys::toolbarIndex by name, so an unknown name gives 0, no override, or no change.
 * toolActivator, toolLabel and toolbarSignatures all prefer an entry's override over prefix plus
 * letter. canUsePrefix tests a candidate prefix against every other binding, and toJson writes the
 * whole set.
 */
#include "tiling/model/TilingShortcuts.h"

namespace corvant {

namespace {

using namespace keys;

// constexpr helpers, so the default arrays below can be static constexpr.
constexpr TilingBinding alt(Logical key) {
    return TilingBinding(key, true);
}
constexpr TilingBinding control(Logical key) {
    return TilingBinding(key, false, true);
}
constexpr TilingBinding controlShift(Logical key) {
    return TilingBinding(key, false, true, true);
}

} // namespace

// Right Alt is the default prefix. The overrides are left out of the list and start empty, since
// each std::optional default-constructs to nothing.
TilingShortcuts::TilingShortcuts()
    : m_tools(defaultTools())
    , m_toolModifier(physical::altRight)
    , m_movement(defaultMovement())
    , m_navigation(defaultNavigation())
    , m_windowActions(defaultWindowActions()) {}

const QStringList& TilingShortcuts::movementNames() {
    static const QStringList names{QStringLiteral("left"), QStringLiteral("up"),
                                   QStringLiteral("down"), QStringLiteral("right")};
    return names;
}

const QStringList& TilingShortcuts::navigationNames() {
    static const QStringList names{QStringLiteral("previous"), QStringLiteral("next")};
    return names;
}

const QStringList& TilingShortcuts::windowActionNames() {
    static const QStringList names{QStringLiteral("duplicate"), QStringLiteral("newGroup"),
                                   QStringLiteral("maximize"), QStringLiteral("actions")};
    return names;
}

// The order matches the Movement enum and movementNames(): left, up, down, right.
const std::array<TilingBinding, 4>& TilingShortcuts::defaultMovement() {
    static constexpr std::array<TilingBinding, 4> bindings{
        alt(logical::arrowLeft), alt(logical::arrowUp), alt(logical::arrowDown),
        alt(logical::arrowRight)};
    return bindings;
}

const std::array<TilingBinding, 2>& TilingShortcuts::defaultNavigation() {
    static constexpr std::array<TilingBinding, 2> bindings{control(logical::pageUp),
                                                           control(logical::pageDown)};
    return bindings;
}

const std::array<TilingBinding, 4>& TilingShortcuts::defaultWindowActions() {
    // Letters are given as character codes, the same convention isLetterKey relies on.
    static constexpr std::array<TilingBinding, 4> bindings{
        controlShift('d'), controlShift('n'), controlShift('f'), controlShift(logical::space)};
    return bindings;
}

TilingShortcuts::Tools TilingShortcuts::defaultTools() {
    Tools tools{};
    for (int i = 0; i < count; ++i)
        tools[i] = TilingToolKeys::defaultLetter(i);
    return tools;
}

keys::Physical TilingShortcuts::tool(const QString& name) const {
    const int index = TilingToolKeys::toolbarIndex(name);
    return index < 0 ? 0 : m_tools[index];
}

std::optional<TilingBinding> TilingShortcuts::toolOverride(const QString& name) const {
    const int index = TilingToolKeys::toolbarIndex(name);
    return index < 0 ? std::nullopt : m_toolOverrides[index];
}

// Non-letter keys are refused. Distinctness from other entries is not checked here.
void TilingShortcuts::setTool(const QString& name, keys::Physical letter) {
    const int index = TilingToolKeys::toolbarIndex(name);
    if (index >= 0 && keys::letterIndex(letter) >= 0)
        m_tools[index] = letter;
}

void TilingShortcuts::setToolOverride(const QString& name, std::optional<TilingBinding> binding) {
    const int index = TilingToolKeys::toolbarIndex(name);
    if (index >= 0)
        m_toolOverrides[index] = binding;
}

// An override wins. Otherwise the entry fires on its letter together with the prefix key.
TilingToolActivator TilingShortcuts::toolActivator(const QString& name) const {
    if (const auto binding = toolOverride(name))
        return ToolbarBindingActivator{*binding};
    return RightAltToolActivator{tool(name), m_toolModifier};
}

QString TilingShortcuts::toolLabel(const QString& name) const {
    if (const auto binding = toolOverride(name))
        return binding->label();
    // letterIndex gives 0..25 for A..Z, so index 3 shows as "D". A non-letter shows "?".
    const int letter = keys::letterIndex(tool(name));
    const QString key = letter < 0 ? QStringLiteral("?") : QString(QChar(u'A' + letter));
    return TilingToolKeys::keyLabel(m_toolModifier) + QStringLiteral(" + ") + key;
}

// The bare prefix signature is listed when non-empty. Skipping except lets one entry's candidate
// key be checked against the others without meeting its own current binding.
QStringList TilingShortcuts::toolbarSignatures(const QString& except) const {
    QStringList signatures;
    const QString prefix = TilingToolKeys::prefixSignature(m_toolModifier);
    if (!prefix.isEmpty())
        signatures << prefix;
    const auto& names = TilingToolKeys::toolbarNames();
    for (int i = 0; i < count; ++i) {
        if (names[i] == except)
            continue;
        if (m_toolOverrides[i])
            signatures << m_toolOverrides[i]->signature();
        else if (const auto binding = TilingToolKeys::prefixBinding(m_toolModifier, m_tools[i]))
            signatures << binding->signature();
    }
    return signatures;
}

// Fails when an override equals the bare prefix, or when any non-overridden entry's prefix+letter
// signature matches a movement, navigation, window-action or override binding. All overrides are
// gathered first, so the letter checks see every one of them.
bool TilingShortcuts::canUsePrefix(keys::Physical prefix) const {
    const QString bare = TilingToolKeys::prefixSignature(prefix);
    QStringList taken;
    for (const auto& binding : m_movement)
        taken << binding.signature();
    for (const auto& binding : m_navigation)
        taken << binding.signature();
    for (const auto& binding : m_windowActions)
        taken << binding.signature();
    for (const auto& binding : m_toolOverrides) {
        if (!binding)
            continue;
        if (binding->signature() == bare)
            return false;
        taken << binding->signature();
    }
    for (int i = 0; i < count; ++i) {
        if (m_toolOverrides[i])
            continue;
        const auto binding = TilingToolKeys::prefixBinding(prefix, m_tools[i]);
        if (binding && taken.contains(binding->signature()))
            return false;
    }
    return true;
}

// Key order: toolModifier, toolOverrides, the four movement bindings under their own top-level
// names, windowActions, navigation, tools. The reader expects movement at the top level to match.
OrderedJson TilingShortcuts::toJson() const {
    const auto& names = TilingToolKeys::toolbarNames();
    OrderedJson json = OrderedJson::object();
    json.insert(QStringLiteral("toolModifier"), m_toolModifier);
    OrderedJson overrides = OrderedJson::object();
    for (int i = 0; i < count; ++i) {
        if (m_toolOverrides[i])
            overrides.insert(names[i], m_toolOverrides[i]->toJson());
    }
    json.insert(QStringLiteral("toolOverrides"), overrides);
    for (int i = 0; i < 4; ++i)
        json.insert(movementNames()[i], m_movement[i].toJson());
    OrderedJson actions = OrderedJson::object();
    for (int i = 0; i < 4; ++i)
        actions.insert(windowActionNames()[i], m_windowActions[i].toJson());
    json.insert(QStringLiteral("windowActions"), actions);
    OrderedJson navigation = OrderedJson::object();
    for (int i = 0; i < 2; ++i)
        navigation.insert(navigationNames()[i], m_navigation[i].toJson());
    json.insert(QStringLiteral("navigation"), navigation);
    OrderedJson tools = OrderedJson::object();
    for (int i = 0; i < count; ++i)
        tools.insert(names[i], m_tools[i]);
    json.insert(QStringLiteral("tools"), tools);
    return json;
}

} // namespace corvant
