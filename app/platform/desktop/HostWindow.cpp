/*
 * On Windows, connects the process to a console for output and keeps a window's title bar in step
 * with the system's light or dark app setting; elsewhere both calls do nothing. appsUseLightTheme
 * reads the setting from the registry, and applyTitleBar sets the window's dark-mode attribute
 * from it. A single native event filter installed on the application runs applyTitleBar again when
 * the colours or the theme change.
 */
#include "platform/desktop/HostWindow.h"

#include <QWidget>

#ifdef Q_OS_WIN
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>

#include <cstdio>
#include <iostream>
#include <optional>

#include <windows.h>

#include <dwmapi.h>
#endif

namespace corvant::platform {

#ifdef Q_OS_WIN

namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE, named in newer SDKs only.
constexpr DWORD kImmersiveDarkMode = 20;

// The "apps use light theme" value; nothing when it cannot be read.
std::optional<bool> appsUseLightTheme() {
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status = RegGetValueW(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    // A missing value and one not stored as a DWORD both count as unknown.
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return value != 0;
}

void applyTitleBar(QWidget* window) {
    const std::optional<bool> light = appsUseLightTheme();
    if (!light)
        return; // the system's default title bar stays
    const BOOL dark = *light ? FALSE : TRUE;
    DwmSetWindowAttribute(reinterpret_cast<HWND>(window->winId()), kImmersiveDarkMode, &dark,
                          sizeof(dark));
}

// Re-applies the title bar when the system's colours or theme setting change.
class TitleBarFollower : public QAbstractNativeEventFilter {
public:
    explicit TitleBarFollower(QWidget* window)
        : m_window(window) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        // The filter never consumes a message, since it always returns false. Once the window is
        // destroyed the QPointer is null and nothing is done.
        if (type != "windows_generic_MSG" || !m_window)
            return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->hwnd != reinterpret_cast<HWND>(m_window->winId()))
            return false;
        // A settings change carries the name of the changed area as a wide string in lParam; only
        // the colour set change is taken.
        const bool themeSetting =
            msg->message == WM_SETTINGCHANGE && msg->lParam &&
            lstrcmpW(reinterpret_cast<LPCWSTR>(msg->lParam), L"ImmersiveColorSet") == 0;
        if (msg->message == WM_DWMCOLORIZATIONCOLORCHANGED || themeSetting)
            applyTitleBar(m_window);
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

} // namespace

void attachHostConsole() {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!IsDebuggerPresent() || !AllocConsole())
            return; // started from Explorer: no console
    }
    // Reopening stdout and stderr on the console device sends C output there; clearing the C++
    // streams resets any error state they hold.
    FILE* stream = nullptr;
    freopen_s(&stream, "CONOUT$", "w", stdout);
    freopen_s(&stream, "CONOUT$", "w", stderr);
    std::ios::sync_with_stdio(true);
    std::cout.clear();
    std::cerr.clear();
}

void followSystemTitleBar(QWidget* window) {
    if (!window)
        return;
    applyTitleBar(window);
    // Only the first window passed gets a follower. Later calls set their own title bar once but
    // do not follow changes.
    static TitleBarFollower* follower = nullptr;
    if (!follower) {
        follower = new TitleBarFollower(window);
        QCoreApplication::instance()->installNativeEventFilter(follower);
    }
}

#else

void attachHostConsole() {}

void followSystemTitleBar(QWidget*) {}

#endif

} // namespace corvant::platform
