// Reading the shortcuts from their JSON form. Every malformed part falls back to its default;
// a broken movement section discards the whole value.

#include "platform/JsonRead.h"
#include "tiling/model/TilingShortcuts.h"

#include <QJsonObject>
#include <QSet>

namespace corvant {

// A friend of TilingShortcuts that writes its private arrays directly. Every member is static.
class TilingShortcutsReader {
public:
    static TilingShortcuts read(const QJsonValue& value);

private:
    static bool readMovement(const QJsonObject& object, TilingShortcuts& result);
    static void readNavigation(const QJsonObject& object, TilingShortcuts& result);
    static void readWindowActions(const QJsonObject& object, TilingShortcuts& result);
    static bool readTools(const QJsonObject& object, TilingShortcuts& result);
    static void readPrefix(const QJsonObject& object, TilingShortcuts& result);
    static void readOverrides(const QJsonObject& object, TilingShortcuts& result);
    static void cleanUp(TilingShortcuts& result);
    static bool lettersDistinct(const TilingShortcuts& result);
    static void dropCollidingOverrides(TilingShortcuts& result);
};

namespace {

// A binding that is readable and usable, else nothing.
std::optional<TilingBinding> usableBinding(const QJsonValue& value) {
    // Gives a binding only when it is both readable and usable().
    const auto binding = TilingBinding::fromJson(value);
    if (!binding || !binding->usable())
        return std::nullopt;
    return binding;
}

// Collects the signatures of a fixed-size binding array, for clash checks against earlier
// sections.
template <size_t N>
void addSignatures(QSet<QString>& set, const std::array<TilingBinding, N>& bindings) {
    for (const auto& binding : bindings)
        set.insert(binding.signature());
}

} // namespace

TilingShortcuts TilingShortcuts::fromJson(const QJsonValue& value) {
    return TilingShortcutsReader::read(value);
}

// The order matters. Each section is checked against the signatures of those read before it, tools
// are read before the prefix and overrides, and cleanUp runs last. When readTools fails, the
// bindings read so far are kept, while tools, prefix and overrides stay at their defaults.
TilingShortcuts TilingShortcutsReader::read(const QJsonValue& value) {
    TilingShortcuts result;
    if (!value.isObject())
        return result;
    const QJsonObject object = value.toObject();
    if (!readMovement(object, result))
        return TilingShortcuts();
    readNavigation(object, result);
    readWindowActions(object, result);
    if (!readTools(object, result))
        return result;
    readPrefix(object, result);
    readOverrides(object, result);
    cleanUp(result);
    return result;
}

// All four entries must be present, usable and distinct. Any failure rejects the whole value, and
// read() then discards the partly written result.
bool TilingShortcutsReader::readMovement(const QJsonObject& object, TilingShortcuts& result) {
    QSet<QString> taken;
    for (int i = 0; i < 4; ++i) {
        const auto binding = usableBinding(object.value(TilingShortcuts::movementNames()[i]));
        if (!binding || taken.contains(binding->signature()))
            return false;
        taken.insert(binding->signature());
        result.m_movement[i] = *binding;
    }
    return true;
}

// All or nothing: a missing, unusable or clashing entry keeps both default navigation bindings.
// Clashes are checked against movement and against each other.
void TilingShortcutsReader::readNavigation(const QJsonObject& object, TilingShortcuts& result) {
    const QJsonValue value = object.value(QStringLiteral("navigation"));
    if (!value.isObject())
        return;
    const QJsonObject map = value.toObject();
    QSet<QString> taken;
    addSignatures(taken, result.m_movement);
    std::array<TilingBinding, 2> read;
    for (int i = 0; i < 2; ++i) {
        const auto binding = usableBinding(map.value(TilingShortcuts::navigationNames()[i]));
        if (!binding || taken.contains(binding->signature()))
            return;
        taken.insert(binding->signature());
        read[i] = *binding;
    }
    result.m_navigation = read;
}

// Same all-or-nothing rule, checked against movement, navigation and the earlier window actions.
void TilingShortcutsReader::readWindowActions(const QJsonObject& object, TilingShortcuts& result) {
    const QJsonValue value = object.value(QStringLiteral("windowActions"));
    if (!value.isObject())
        return;
    const QJsonObject map = value.toObject();
    QSet<QString> taken;
    addSignatures(taken, result.m_movement);
    addSignatures(taken, result.m_navigation);
    std::array<TilingBinding, 4> read;
    for (int i = 0; i < 4; ++i) {
        const auto binding = usableBinding(map.value(TilingShortcuts::windowActionNames()[i]));
        if (!binding || taken.contains(binding->signature()))
            return;
        taken.insert(binding->signature());
        read[i] = *binding;
    }
    result.m_windowActions = read;
}

// False when the reading has to stop here (the toolbar keys are malformed).
bool TilingShortcutsReader::readTools(const QJsonObject& object, TilingShortcuts& result) {
    const QJsonValue value = object.value(QStringLiteral("tools"));
    if (!value.isObject())
        return true;
    const QJsonObject map = value.toObject();
    const QJsonValue overridesValue = object.value(QStringLiteral("toolOverrides"));
    const QJsonObject overrides =
        overridesValue.isObject() ? overridesValue.toObject() : QJsonObject();
    const auto& names = TilingToolKeys::toolbarNames();
    constexpr int count = TilingShortcuts::count;
    TilingShortcuts::Tools tools{};
    std::array<bool, count> present{};

    for (int i = 0; i < count; ++i) {
        // Optional entries absent from the map are filled in later. Every other entry must hold a
        // letter key within the 32-bit range.
        if (!map.contains(names[i]) && TilingToolKeys::isOptional(i))
            continue;
        const auto key = json::integer(map.value(names[i]));
        if (!key || *key < 0 || *key > 0xFFFFFFFF)
            return false;
        const auto letter = static_cast<keys::Physical>(*key);
        if (!keys::isKnownPhysical(letter) || keys::letterIndex(letter) < 0)
            return false;
        // A repeated letter stops reading unless either entry's name appears as a key in the raw
        // toolOverrides map. That override may still be rejected later, which cleanUp handles.
        for (int j = 0; j < i; ++j) {
            if (present[j] && tools[j] == letter && !overrides.contains(names[i]) &&
                !overrides.contains(names[j]))
                return false;
        }
        tools[i] = letter;
        present[i] = true;
    }

    // True when a letter belongs to an entry read so far.
    auto used = [&](keys::Physical letter) {
        for (int j = 0; j < count; ++j) {
            if (present[j] && tools[j] == letter)
                return true;
        }
        return false;
    };
    // Absent optional entries take their default letter, or else the first of the 26 letters no
    // present entry uses. For example, if the default and "a" are taken but "b" is free, the entry
    // gets "b".
    for (int i = 0; i < count; ++i) {
        if (present[i])
            continue;
        keys::Physical letter = TilingToolKeys::defaultLetter(i);
        for (int k = 0; used(letter) && k < 26; ++k)
            letter = keys::physical::letter(k);
        tools[i] = letter;
        present[i] = true;
    }
    result.m_tools = tools;
    return true;
}

// An unreadable, unknown or disallowed prefix keeps Right Alt.
void TilingShortcutsReader::readPrefix(const QJsonObject& object, TilingShortcuts& result) {
    const auto key = json::integer(object.value(QStringLiteral("toolModifier")));
    if (!key || *key < 0 || *key > 0xFFFFFFFF)
        return;
    const auto prefix = static_cast<keys::Physical>(*key);
    if (keys::isKnownPhysical(prefix) && TilingToolKeys::isAllowedPrefix(prefix))
        result.m_toolModifier = prefix;
}

// Entries are dropped one at a time, not as a section. Ctrl+Left and Ctrl+Right are reserved
// alongside the other sections, and an earlier entry wins a clash with a later one.
void TilingShortcutsReader::readOverrides(const QJsonObject& object, TilingShortcuts& result) {
    const QJsonValue value = object.value(QStringLiteral("toolOverrides"));
    if (!value.isObject())
        return;
    const QJsonObject map = value.toObject();
    QSet<QString> taken;
    addSignatures(taken, result.m_movement);
    addSignatures(taken, result.m_navigation);
    addSignatures(taken, result.m_windowActions);
    taken.insert(TilingBinding::withControl(keys::logical::arrowLeft).signature());
    taken.insert(TilingBinding::withControl(keys::logical::arrowRight).signature());
    const auto& names = TilingToolKeys::toolbarNames();
    for (int i = 0; i < TilingShortcuts::count; ++i) {
        const auto binding = TilingBinding::fromJson(map.value(names[i]));
        if (!binding || !binding->toolbarUsable() || taken.contains(binding->signature()))
            continue;
        taken.insert(binding->signature());
        result.m_toolOverrides[i] = binding;
    }
}

// readTools allowed repeated letters behind override names, and those overrides may have been
// rejected. So letters of entries without an override are checked for repeats before and after
// colliding overrides are dropped.
void TilingShortcutsReader::cleanUp(TilingShortcuts& result) {
    if (!lettersDistinct(result))
        result.m_tools = TilingShortcuts::defaultTools();
    dropCollidingOverrides(result);
    // Dropping an override can leave two entries without one on the same letter; the default
    // letters are distinct, and dropping more overrides cannot change that.
    if (!lettersDistinct(result)) {
        result.m_tools = TilingShortcuts::defaultTools();
        dropCollidingOverrides(result);
    }
}

// Only entries without an override count, because an override hides the letter.
bool TilingShortcutsReader::lettersDistinct(const TilingShortcuts& result) {
    QSet<keys::Physical> letters;
    for (int i = 0; i < TilingShortcuts::count; ++i) {
        if (result.m_toolOverrides[i])
            continue;
        if (letters.contains(result.m_tools[i]))
            return false;
        letters.insert(result.m_tools[i]);
    }
    return true;
}

// Repeats until nothing changes. Dropping an override activates its entry's prefix+letter binding,
// which may equal another override that the next pass then drops.
void TilingShortcutsReader::dropCollidingOverrides(TilingShortcuts& result) {
    for (bool changed = true; changed;) {
        changed = false;
        // Includes the bare prefix, so an override equal to pressing the prefix alone is dropped.
        QSet<QString> prefixed{TilingToolKeys::prefixSignature(result.m_toolModifier)};
        for (int i = 0; i < TilingShortcuts::count; ++i) {
            if (result.m_toolOverrides[i])
                continue;
            if (const auto binding =
                    TilingToolKeys::prefixBinding(result.m_toolModifier, result.m_tools[i]))
                prefixed.insert(binding->signature());
        }
        for (auto& binding : result.m_toolOverrides) {
            if (binding && prefixed.contains(binding->signature())) {
                binding.reset();
                changed = true;
            }
        }
    }
}

} // namespace corvant
