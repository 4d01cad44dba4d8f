#pragma once

#include "platform/KeyEventData.h"
#include "tiling/model/TilingBinding.h"

#include <optional>
#include <variant>

namespace corvant {

// Prefix + letter: the toolbar shortcut of an entry without an override.
struct RightAltToolActivator {
    keys::Physical letter = 0;
    keys::Physical prefix = 0;

    bool accepts(const KeyEventData& event) const;
    // Tried on every key: the letter is matched by position, not by meaning.
    std::optional<keys::Logical> trigger() const { return std::nullopt; }
    friend bool operator==(const RightAltToolActivator&, const RightAltToolActivator&) = default;
};

// A toolbar override: its binding, with numpad keys matched by position and AltGr typing
// left alone in text fields.
struct ToolbarBindingActivator {
    TilingBinding binding;

    bool accepts(const KeyEventData& event) const;
    // The binding's logical key; numpad bindings announce none.
    std::optional<keys::Logical> trigger() const;
    friend bool operator==(const ToolbarBindingActivator&,
                           const ToolbarBindingActivator&) = default;
};

// Control + arrow scrolls the canvas by one group (auto-repeat included).
struct CanvasPanActivator {
    keys::Logical arrow = 0;

    bool accepts(const KeyEventData& event) const;
    std::optional<keys::Logical> trigger() const { return arrow; }
    friend bool operator==(const CanvasPanActivator&, const CanvasPanActivator&) = default;
};

// The matcher of one toolbar entry: either kind.
class TilingToolActivator {
public:
    TilingToolActivator(RightAltToolActivator prefix)
        : m_matcher(prefix) {}
    TilingToolActivator(ToolbarBindingActivator binding)
        : m_matcher(binding) {}

    bool accepts(const KeyEventData& event) const;
    std::optional<keys::Logical> trigger() const;

    const RightAltToolActivator* prefix() const { return std::get_if<0>(&m_matcher); }
    const ToolbarBindingActivator* binding() const { return std::get_if<1>(&m_matcher); }
    friend bool operator==(const TilingToolActivator&, const TilingToolActivator&) = default;

private:
    std::variant<RightAltToolActivator, ToolbarBindingActivator> m_matcher;
};

} // namespace corvant
