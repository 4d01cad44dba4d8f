#pragma once

#include "platform/KeyNumbers.h"
#include "platform/OrderedJson.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace corvant {

struct KeyEventData;

// A key together with a set of modifiers. Two bindings are the same shortcut when their
// signatures are equal.
class TilingBinding {
public:
    constexpr TilingBinding() = default;
    constexpr explicit TilingBinding(keys::Logical key, bool alt = false, bool control = false,
                                     bool shift = false, bool meta = false)
        : m_key(key)
        , m_alt(alt)
        , m_control(control)
        , m_shift(shift)
        , m_meta(meta) {}

    static TilingBinding withControl(keys::Logical key) { return TilingBinding(key, false, true); }
    static TilingBinding withAlt(keys::Logical key) { return TilingBinding(key, true); }

    keys::Logical key() const { return m_key; }
    bool alt() const { return m_alt; }
    bool control() const { return m_control; }
    bool shift() const { return m_shift; }
    bool meta() const { return m_meta; }
    bool hasModifier() const { return m_alt || m_control || m_shift || m_meta; }

    // "<key>:<alt>:<control>:<shift>:<meta>", e.g. "4294968066:false:true:false:false".
    QString signature() const;
    // "Ctrl + Shift + D": held modifiers, then the key.
    QString label() const;
    // Allowed for movement, navigation and window actions.
    bool usable() const;
    // Allowed for a toolbar override: usable, or a bare Print Screen, F-key or numpad key.
    bool toolbarUsable() const;

    // The binding's own matcher: a press (not a repeat) of its logical key with exactly its
    // modifiers held, either side of a modifier counting.
    bool accepts(const KeyEventData& event) const;

    OrderedJson toJson() const;
    // A readable binding: a map whose "key" is an integer naming a known logical key.
    static std::optional<TilingBinding> fromJson(const QJsonValue& value);

    friend constexpr bool operator==(const TilingBinding&, const TilingBinding&) = default;

private:
    keys::Logical m_key = 0;
    bool m_alt = false;
    bool m_control = false;
    bool m_shift = false;
    bool m_meta = false;
};

} // namespace corvant
