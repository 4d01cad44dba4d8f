/*
 * A key-plus-modifiers shortcut value. It builds a comparison signature and a display label,
 * decides whether the binding may serve workspace actions or toolbar overrides, matches key
 * presses against it, and converts it to and from a JSON map. usable() is the base rule, and
 * toolbarUsable() widens it only for bare keys. fromJson checks only that the key is readable and
 * known, so callers apply the usability rules themselves.
 */
#include "tiling/model/TilingBinding.h"

#include "platform/JsonRead.h"
#include "platform/KeyEventData.h"

#include <QJsonObject>
#include <QStringList>

namespace corvant {

namespace {

// Fixed "true"/"false" text, so each modifier always adds the same characters to a signature.
QString flag(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Treats a letter's logical key as its lowercase character code: for 'o', the key must equal 111.
bool isLetterKey(keys::Logical key, char letter) {
    return key == static_cast<keys::Logical>(letter);
}

} // namespace

// The key number comes first, then the four flags in alt, control, shift, meta order. Equal
// bindings always give equal strings, so conflict checks can compare plain text.
QString TilingBinding::signature() const {
    return QString::number(m_key) + u':' + flag(m_alt) + u':' + flag(m_control) + u':' +
           flag(m_shift) + u':' + flag(m_meta);
}

// Modifiers appear in Ctrl, Alt, Shift, Meta order, which differs from the alt-first order of
// signature().
QString TilingBinding::label() const {
    QStringList parts;
    if (m_control)
        parts << QStringLiteral("Ctrl");
    if (m_alt)
        parts << QStringLiteral("Alt");
    if (m_shift)
        parts << QStringLiteral("Shift");
    if (m_meta)
        parts << QStringLiteral("Meta");
    using namespace keys::logical;
    switch (m_key) {
    case arrowLeft:
        parts << QStringLiteral("←");
        break;
    case arrowRight:
        parts << QStringLiteral("→");
        break;
    case arrowUp:
        parts << QStringLiteral("↑");
        break;
    case arrowDown:
        parts << QStringLiteral("↓");
        break;
    // Other keys use their uppercased logical name, or "?" when the name is empty.
    default: {
        const QString name = keys::logicalKeyName(m_key);
        parts << (name.isEmpty() ? QStringLiteral("?") : name.toUpper());
    }
    }
    // A bare key with no modifiers yields just the key text with no separator.
    return parts.join(QStringLiteral(" + "));
}

// The rules apply in order. Modifier keys and Escape are never usable. Shift alone is not enough:
// Alt, Control or Meta must be held. Alt+F4 and Alt+Tab are refused.
bool TilingBinding::usable() const {
    using namespace keys::logical;
    if (keys::isModifierLogical(m_key) || m_key == escape)
        return false;
    if (!m_alt && !m_control && !m_meta)
        return false;
    if (m_alt && (m_key == function(4) || m_key == tab))
        return false;
    // Control or Meta without Shift is refused on O, R, M, Enter, Q and W. Adding Shift lifts
    // this, so Ctrl+Shift+W passes while Ctrl+W fails.
    if ((m_control || m_meta) && !m_shift) {
        if (isLetterKey(m_key, 'o') || isLetterKey(m_key, 'r') || isLetterKey(m_key, 'm') ||
            m_key == enter || isLetterKey(m_key, 'q') || isLetterKey(m_key, 'w'))
            return false;
    }
    return true;
}

// The fallback applies only to bare keys. A modified binding that fails usable(), such as Alt+Tab,
// stays refused.
bool TilingBinding::toolbarUsable() const {
    if (usable())
        return true;
    if (hasModifier())
        return false;
    using namespace keys::logical;
    // The F-key test is a numeric range: every value from f1 through f24 counts.
    return m_key == printScreen || (m_key >= f1 && m_key <= f24) || keys::isNumpadLogical(m_key);
}

// Every flag must match exactly, so Ctrl+Shift+X does not fire a Ctrl+X binding. Releases and
// repeats fail the kind check.
bool TilingBinding::accepts(const KeyEventData& event) const {
    return event.kind == KeyEventData::Kind::Press && event.logicalKey == m_key &&
           event.alt == m_alt && event.control == m_control && event.shift == m_shift &&
           event.meta == m_meta;
}

OrderedJson TilingBinding::toJson() const {
    return OrderedJson::object({{QStringLiteral("key"), m_key},
                                {QStringLiteral("alt"), m_alt},
                                {QStringLiteral("control"), m_control},
                                {QStringLiteral("shift"), m_shift},
                                {QStringLiteral("meta"), m_meta}});
}

// Anything other than an object, or a key that is missing, negative or not a known logical key,
// gives nothing. The negative check runs before the cast.
std::optional<TilingBinding> TilingBinding::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto key = json::integer(object.value(QStringLiteral("key")));
    if (!key || *key < 0 || !keys::isKnownLogical(static_cast<keys::Logical>(*key)))
        return std::nullopt;
    // Each modifier flag is read independently through json::isTrue. Usability is not checked
    // here.
    return TilingBinding(static_cast<keys::Logical>(*key),
                         json::isTrue(object.value(QStringLiteral("alt"))),
                         json::isTrue(object.value(QStringLiteral("control"))),
                         json::isTrue(object.value(QStringLiteral("shift"))),
                         json::isTrue(object.value(QStringLiteral("meta"))));
}

} // namespace corvant
