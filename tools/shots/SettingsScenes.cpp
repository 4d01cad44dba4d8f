// The settings dialog (its general part, its tiling part and its key bindings) and the two key
// capture dialogs, as scenes.

#include "Scenes.h"

#include "setup/settings/CaptureDialogs.h"
#include "setup/settings/SettingsDialog.h"
#include "shell/state/AppController.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>

namespace corvant::scenes {

namespace {

using Made = std::unique_ptr<QWidget>;

// Writes the gradient once per process, on the first call, through the static initialiser, then
// returns the same temp path on every later call; corner pixel (0,0) is rgb(20,80,150) and
// (319,199) is rgb(99,146,201).
QString settingsWallpaper() {
    static const QString path = [] {
        const QString file =
            QDir(QDir::tempPath()).filePath(QStringLiteral("corvant-shots-sea.png"));
        QImage image(320, 200, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(20 + x / 4, 80 + y / 3, 150 + (x + y) / 10));
        }
        image.save(file, "PNG");
        return file;
    }();
    return path;
}

// Builds one settings dialog parented to the stage's hidden host; `tiling` picks between the
// general and tiling layouts and decides whether a wallpaper path is given.
SettingsDialog* settingsDialog(Stage& s, bool tiling) {
    SettingsDialog::Input input;
    input.current.themePreference = QStringLiteral("system");
    // "system" with the tool's language as the system's: the dialog speaks the language asked.
    input.current.languagePreference = QStringLiteral("system");
    input.current.tilingMode = tiling;
    // Only the tiling variant gets the wallpaper file; the general variant passes nullopt, so that
    // file is only written when a tiling scene is made.
    input.current.tilingAppearance =
        TilingAppearance(tiling ? std::optional<QString>(settingsWallpaper()) : std::nullopt,
                         0xFF1565C0u, 0.8, {0xFF8E24AAu});
    input.applicationPath = QStringLiteral("/usr/bin/corvant");
    input.git = s.controller().gitShared();
    auto* dialog =
        new SettingsDialog(std::move(input), s.controller().pickers(), s.host(), QLocale());
    dialog->resize(640, 760);
    // open() shows the dialog window-modally and returns at once, unlike exec(), so the scene can
    // hand it back without blocking the loop.
    dialog->open();
    return dialog;
}

} // namespace

// Builds a new list on each call, and each `make` creates a new dialog, so every theme pass gets
// its own widgets.
QList<Scene> settingsScenes() {
    return {
        {QStringLiteral("settings-general"),
         [](Stage& s) { return Made(settingsDialog(s, false)); }},
        {QStringLiteral("settings-tiling"), [](Stage& s) { return Made(settingsDialog(s, true)); }},
        {QStringLiteral("settings-key-bindings"),
         [](Stage& s) {
             SettingsDialog* dialog = settingsDialog(s, true);
             // Laid out first, then scrolled so the bindings start at the top.
             for (int turn = 0; turn < 3; ++turn)
                 QCoreApplication::processEvents();
             // If either the scroll area or the named section is missing, the view stays at its
             // default top; otherwise the bar is set to the section's y inside the scrolled
             // content, e.g. 480 px down gives value 480.
             auto* scroll = dialog->findChild<QScrollArea*>();
             auto* section = dialog->findChild<QWidget*>(QStringLiteral("key-binding-section"));
             if (scroll && section)
                 scroll->verticalScrollBar()->setValue(
                     section->mapTo(scroll->widget(), QPoint()).y());
             return Made(dialog);
         }},
        {QStringLiteral("capture-shortcut"),
         [](Stage& s) { return Made(new ShortcutCaptureDialog({}, QLocale(), s.host())); }},
        {QStringLiteral("capture-shortcut-refused"),
         [](Stage& s) {
             auto* capture = new ShortcutCaptureDialog({}, QLocale(), s.host());
             // Shift plus the A key is passed through feedKey before returning, so the scene shows
             // the dialog's state after that key.
             KeyEventData shiftA;
             shiftA.logicalKey = keys::logical::letterA;
             shiftA.physicalKey = keys::physical::keyA;
             shiftA.shift = true;
             capture->feedKey(shiftA);
             return Made(capture);
         }},
        {QStringLiteral("capture-tool-key"),
         [](Stage& s) { return Made(new ToolKeyCaptureDialog({}, {}, QLocale(), s.host())); }},
    };
}

} // namespace corvant::scenes
