#pragma once

#include "platform/OrderedJson.h"
#include "tiling/model/TilingActivators.h"
#include "tiling/model/TilingBinding.h"
#include "tiling/model/TilingToolKeys.h"

#include <QJsonValue>
#include <QStringList>

#include <array>
#include <optional>

namespace corvant {

// The configurable shortcuts of the tiling workspace: movement, navigation and window-action
// bindings, and the toolbar keys (a letter per entry used with one shared prefix key, or an
// override binding of the entry's own).
class TilingShortcuts {
public:
    static constexpr int count = TilingToolKeys::toolbarCount;
    enum Movement { Left, Up, Down, Right };
    enum Navigation { Previous, Next };
    enum WindowAction { Duplicate, NewGroup, Maximize, Actions };

    using Tools = std::array<keys::Physical, count>;
    using Overrides = std::array<std::optional<TilingBinding>, count>;

    TilingShortcuts();

    static const QStringList& movementNames();     // left, up, down, right
    static const QStringList& navigationNames();   // previous, next
    static const QStringList& windowActionNames(); // duplicate, newGroup, maximize, actions
    static const std::array<TilingBinding, 4>& defaultMovement();
    static const std::array<TilingBinding, 2>& defaultNavigation();
    static const std::array<TilingBinding, 4>& defaultWindowActions();
    static Tools defaultTools();

    // Letter keys of the toolbar entries, indexed like TilingToolKeys::toolbarNames().
    const Tools& tools() const { return m_tools; }
    keys::Physical toolModifier() const { return m_toolModifier; }
    const Overrides& toolOverrides() const { return m_toolOverrides; }
    const std::array<TilingBinding, 4>& movement() const { return m_movement; }
    const std::array<TilingBinding, 2>& navigation() const { return m_navigation; }
    const std::array<TilingBinding, 4>& windowActions() const { return m_windowActions; }

    // The letter key of a toolbar name; 0 for an unknown name.
    keys::Physical tool(const QString& name) const;
    // The override of a toolbar name, if it has one.
    std::optional<TilingBinding> toolOverride(const QString& name) const;

    // Editing (the settings dialog checks conflicts before calling these).
    void setTool(const QString& name, keys::Physical letter);
    void setToolModifier(keys::Physical prefix) { m_toolModifier = prefix; }
    void setToolOverride(const QString& name, std::optional<TilingBinding> binding);
    void setMovement(Movement which, TilingBinding binding) { m_movement[which] = binding; }
    void setNavigation(Navigation which, TilingBinding binding) { m_navigation[which] = binding; }
    void setWindowAction(WindowAction which, TilingBinding binding) {
        m_windowActions[which] = binding;
    }

    // The matcher of a toolbar entry: its override's, else prefix + letter.
    TilingToolActivator toolActivator(const QString& name) const;
    // The override's label, else "<prefix label> + <letter>" (e.g. "Right Alt + D").
    QString toolLabel(const QString& name) const;
    // Signatures taken by the toolbar, leaving out the entry named except.
    QStringList toolbarSignatures(const QString& except = {}) const;
    // Whether prefix may become the prefix key without colliding with a binding.
    bool canUsePrefix(keys::Physical prefix) const;

    OrderedJson toJson() const;
    static TilingShortcuts fromJson(const QJsonValue& value);

    friend bool operator==(const TilingShortcuts&, const TilingShortcuts&) = default;

private:
    friend class TilingShortcutsReader;

    Tools m_tools;
    keys::Physical m_toolModifier;
    Overrides m_toolOverrides;
    std::array<TilingBinding, 4> m_movement;
    std::array<TilingBinding, 2> m_navigation;
    std::array<TilingBinding, 4> m_windowActions;
};

} // namespace corvant
