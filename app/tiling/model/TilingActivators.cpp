/*
 * Decides whether a key event triggers a toolbar entry or a canvas pan. Each matcher has accepts,
 * which judges one event, and trigger, which is the logical key it announces, or none when it must
 * be tried on every key. TilingToolActivator forwards both calls to whichever of its two matchers
 * it holds.
 */
#include "tiling/model/TilingActivators.h"

#include "tiling/model/TilingToolKeys.h"

namespace corvant {

namespace {

bool isControlOrMeta(keys::Physical key) {
    using namespace keys::physical;
    return key == controlLeft || key == controlRight || key == metaLeft || key == metaRight;
}

} // namespace

bool RightAltToolActivator::accepts(const KeyEventData& event) const {
    using namespace keys::physical;
    // Only a press of the letter's physical key with the prefix held counts; releases and any
    // other kind of event are refused.
    if (event.kind != KeyEventData::Kind::Press || event.physicalKey != letter ||
        !event.isHeld(prefix))
        return false;
    // Typing with AltGr and the editing shortcuts of text fields keep working.
    if (event.editingText && (prefix == altRight || isControlOrMeta(prefix)))
        return false;
    // Held non-modifier keys are tolerated, but any extra modifier rejects the event. With the
    // Right Alt prefix, Shift held rejects, while Left Control is let through.
    for (const keys::Physical key : event.held) {
        if (!keys::isModifierPhysical(key) || key == prefix)
            continue;
        // AltGr arrives as Right Alt plus Left Control.
        if (prefix == altRight && key == controlLeft)
            continue;
        return false;
    }
    return true;
}

bool ToolbarBindingActivator::accepts(const KeyEventData& event) const {
    if (event.editingText && binding.alt() && event.isHeld(keys::physical::altRight))
        return false;
    // A numpad binding needs the exact numpad physical key, with all four modifier flags equal to
    // the binding's.
    if (const auto numpad = TilingToolKeys::numpadPhysical(binding.key())) {
        return event.kind == KeyEventData::Kind::Press && event.physicalKey == *numpad &&
               event.alt == binding.alt() && event.control == binding.control() &&
               event.shift == binding.shift() && event.meta == binding.meta();
    }
    return binding.accepts(event);
}

std::optional<keys::Logical> ToolbarBindingActivator::trigger() const {
    if (keys::isNumpadLogical(binding.key()))
        return std::nullopt;
    return binding.key();
}

bool CanvasPanActivator::accepts(const KeyEventData& event) const {
    // Every kind of event except Release gets past this check, so auto-repeats pan again.
    if (event.editingText || event.kind == KeyEventData::Kind::Release)
        return false;
    return event.logicalKey == arrow && event.control && !event.alt && !event.shift && !event.meta;
}

bool TilingToolActivator::accepts(const KeyEventData& event) const {
    return std::visit([&](const auto& matcher) { return matcher.accepts(event); }, m_matcher);
}

std::optional<keys::Logical> TilingToolActivator::trigger() const {
    return std::visit([](const auto& matcher) { return matcher.trigger(); }, m_matcher);
}

} // namespace corvant
