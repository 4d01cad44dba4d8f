#pragma once

#include "tiling/model/TilingShortcuts.h"

#include <QLocale>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace corvant {

// The tiling key bindings of the settings dialog, by group: moving the active window, chain
// navigation, window actions and the toolbar with its shared prefix. Each button opens a capture
// dialog that refuses what another binding already uses; a binding that clashes with another
// (after a reset) says so under its row. Edits go to the dialog's copy, then `changed` runs.
class KeyBindingSection : public QWidget {
    Q_OBJECT
public:
    KeyBindingSection(TilingShortcuts& shortcuts, int& prefixVersion, const QLocale& locale,
                      std::function<void()> changed, QWidget* dialog);

    // The capture dialog of one binding by its row id ("shortcut-left", "navigation-next",
    // "window-shortcut-maximize", "toolbar-key-fetch"); the result lands in the copy while the
    // settings dialog is open.
    static class KeyCaptureDialog* openCapture(QWidget* dialog, TilingShortcuts& shortcuts,
                                               const QString& id, const QLocale& locale,
                                               std::function<void()> changed);
    // A prefix chosen in the drop-down; a refused one shows the conflict notification.
    static bool choosePrefix(QWidget* dialog, TilingShortcuts& shortcuts, int& prefixVersion,
                             keys::Physical prefix, const QLocale& locale);
    // The title of a row id in the given language.
    static QString rowTitle(const QString& id, const QLocale& locale);

private:
    void addHeading(QVBoxLayout* column, QStringView id);
    void addRow(QVBoxLayout* column, const QString& id, const QString& label);
    void addReset(QVBoxLayout* column, QStringView id, std::function<void(TilingShortcuts&)> reset);
    void addSeparator(QVBoxLayout* column);

    TilingShortcuts& m_shortcuts;
    int& m_prefixVersion;
    QLocale m_locale;
    std::function<void()> m_changed;
    QPointer<QWidget> m_dialog;
    QList<QPair<QString, QString>> m_conflicts;
};

} // namespace corvant
