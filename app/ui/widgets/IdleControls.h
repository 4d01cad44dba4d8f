#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace corvant {

// The controls of a page that work only while no operation runs. The page records each one as
// it builds it, with whether it is enabled then; when an operation starts, they are disabled in
// place instead of the page being rebuilt. Only a page built while idle records them: what is
// built while busy is already disabled, and the operation's end rebuilds the page.
class IdleControls {
public:
    // Records `control` as enabled when idle if it is enabled now; returns it.
    template <class Control>
    Control* add(Control* control) {
        m_controls.append({QPointer<QWidget>(control), control->isEnabled()});
        return control;
    }
    // Forgets `control`: it works while busy too.
    void remove(const QWidget* control) {
        m_controls.removeIf([control](const auto& entry) { return entry.first == control; });
    }
    void clear() { m_controls.clear(); }
    bool holds(const QWidget* widget) const {
        for (const auto& entry : m_controls) {
            if (widget && entry.first == widget)
                return true;
        }
        return false;
    }
    // Disables each recorded control (busy), or gives it back the state it was built with.
    void setBusy(bool busy) {
        for (const auto& [control, enabledWhenIdle] : std::as_const(m_controls)) {
            if (control)
                control->setEnabled(enabledWhenIdle && !busy);
        }
    }

private:
    QList<std::pair<QPointer<QWidget>, bool>> m_controls;
};

} // namespace corvant
