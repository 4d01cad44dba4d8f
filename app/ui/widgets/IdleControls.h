#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace corvant {

// The controls of a page that work only while no operation runs. The page records each one as
// it builds it, with whether it is enabled then; when an operation starts they are disabled in
// place instead of the page being rebuilt, and when it ends with nothing else changed they get
// their state back. Only what a page built idle records can be given back: a page built while
// busy is rebuilt when the operation ends.
class IdleControls {
public:
    // After a build: clears the record; `busy`, whether it was built busy.
    void rebuilt(bool busy) {
        m_controls.clear();
        m_shown = busy ? Shown::Busy : Shown::Idle;
    }
    // Controls were built (busy) beside the recorded ones: only a rebuild makes them idle.
    void partlyRebuiltBusy() {
        if (m_shown == Shown::BusyInPlace)
            m_shown = Shown::Busy;
    }
    // Shows `busy` in place; false when only a rebuild can (a page built busy, or changed
    // since by a partial rebuild while busy). True, and nothing done, when it already shows it.
    bool show(bool busy) {
        if (busy ? m_shown != Shown::Idle : m_shown != Shown::BusyInPlace)
            return busy || m_shown == Shown::Idle;
        m_shown = busy ? Shown::BusyInPlace : Shown::Idle;
        setBusy(busy);
        return true;
    }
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
    bool holds(const QWidget* widget) const {
        for (const auto& entry : m_controls) {
            if (widget && entry.first == widget)
                return true;
        }
        return false;
    }

private:
    enum class Shown {
        Idle,        // built idle
        BusyInPlace, // built idle, then disabled in place
        Busy,        // built busy, or changed since in a way only a rebuild undoes
    };
    // Disables each recorded control (busy), or gives it back the state it was built with.
    void setBusy(bool busy) {
        for (const auto& [control, enabledWhenIdle] : std::as_const(m_controls)) {
            if (control)
                control->setEnabled(enabledWhenIdle && !busy);
        }
    }

    QList<std::pair<QPointer<QWidget>, bool>> m_controls;
    Shown m_shown = Shown::Busy;
};

} // namespace corvant
