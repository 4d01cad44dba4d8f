#!/usr/bin/env bash
# Starts the program on a repository under Xvfb with the accessibility bridge on, and reads the
# AT-SPI tree the way a screen reader does: prints every showing interactive node and whether it
# has a name, then the counts. Usage: scripts/atspi-dashboard.sh <repository> [binary]
# Needs xvfb, xauth, dbus-x11, at-spi2-core and python3-pyatspi.
set -euo pipefail
repo=$(realpath "$1")
binary=$(realpath "${2:-build/release/host/corvant}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/settings" "$work/home"
printf '{"lastPath": "%s", "languagePreference": "en", "recentRepositories": ["%s"]}\n' "$repo" "$repo" \
    > "$work/settings/settings.json"

cat > "$work/read.py" <<'PY'
import sys, time, pyatspi
INTERACTIVE = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
               pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT,
               pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_SPIN_BUTTON,
               pyatspi.ROLE_LINK, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_PAGE_TAB,
               pyatspi.ROLE_SLIDER, pyatspi.ROLE_LIST_ITEM}
def app():
    for _ in range(60):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            a = desktop.getChildAtIndex(i)
            if a is not None and 'corvant' in (a.name or '').lower():
                return a
        time.sleep(0.5)
    sys.exit('the program did not appear on the accessibility bus')
named = unnamed = 0
def walk(node, depth=0):
    global named, unnamed
    if node is None or depth > 60:
        return
    states = node.getState()
    if not states.contains(pyatspi.STATE_SHOWING):
        return
    role = node.getRole()
    if role in INTERACTIVE or states.contains(pyatspi.STATE_FOCUSABLE):
        name = (node.name or '').strip()
        if name:
            named += 1
        else:
            unnamed += 1
        print(('   ' if name else 'NO ') + node.getRoleName() + ': ' + repr(name))
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), depth + 1)
time.sleep(4)
walk(app())
print(f'interactive showing nodes: {named + unnamed}, without a name: {unnamed}')
PY

export HOME=$work/home CORVANT_SETTINGS_DIR=$work/settings QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export NO_AT_BRIDGE=0 QT_ACCESSIBILITY=1
xvfb-run -a -s '-screen 0 1400x900x24' dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    sleep 1
    "$0" & app=$!
    /usr/bin/python3 "$1"
    kill $app 2>/dev/null || true
' "$binary" "$work/read.py"
