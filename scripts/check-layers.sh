#!/usr/bin/env bash
# Fails when a source file includes a folder its layer may not depend on.
#
# Layers, lowest first; each may include itself and the folders listed after it:
#
#     host, tools -> shell -> setup, tiling/workspace -> views -> ui
#         -> git, tiling/model, platform/desktop -> platform
#
# Inside shell: screens -> flows -> state (state includes neither flows nor screens).
# A test folder tests/<layer> includes what its layer may, and tests/support.
# Usage: scripts/check-layers.sh [root]   (exit 1 and one line per fault when the rule is broken)
set -eu
root=${1:-"$(dirname "$0")/.."}
exec python3 - "$root" <<'PYTHON'
import os
import re
import sys

# Folder (relative to app/) -> folders it may include. The longest matching prefix names a
# file's layer.
ALLOWED = {
    "platform": {"platform"},
    "shell/screens": set(),  # filled in below: everything the shell may include
    "platform/desktop": {"platform/desktop", "platform"},
    "git": {"git", "platform"},
    "tiling/model": {"tiling/model", "platform"},
    "ui": {"ui", "git", "tiling/model", "platform/desktop", "platform"},
    "views": {"views", "ui", "git", "tiling/model", "platform/desktop", "platform"},
    "setup": {"setup", "views", "ui", "git", "tiling/model", "platform/desktop", "platform"},
    "tiling/workspace": {"tiling/workspace", "views", "ui", "git", "tiling/model",
                         "platform/desktop", "platform"},
    "shell/state": {"shell/state", "setup", "tiling/workspace", "views", "ui", "git",
                    "tiling/model", "platform/desktop", "platform"},
    "shell/flows": {"shell/flows", "shell/state", "setup", "tiling/workspace", "views", "ui",
                    "git", "tiling/model", "platform/desktop", "platform"},
    "shell": {"shell", "shell/screens", "shell/flows", "shell/state", "setup",
              "tiling/workspace", "views", "ui", "git", "tiling/model", "platform/desktop",
              "platform"},
}
ALLOWED["shell/screens"] = ALLOWED["shell"]
# Test folder -> the layer whose rule it follows.
TEST_LAYERS = {"git": "git", "tiling": "tiling/model", "ui": "ui", "views": "views",
               "setup": "setup", "shell": "shell", "workspace": "tiling/workspace"}
ALLOWED["tiling/model+tests"] = ALLOWED["tiling/model"] | {"platform/desktop"}
TEST_LAYERS["tiling"] = "tiling/model+tests"
APP_FOLDERS = sorted(ALLOWED, key=len, reverse=True)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")


def layer_of(relative):
    """The layer of a path relative to app/ (file or include), or None outside every layer."""
    for folder in APP_FOLDERS:
        if relative == folder or relative.startswith(folder + "/"):
            return folder
    return None


def check_file(root, path, faults):
    relative = os.path.relpath(path, root).replace(os.sep, "/")
    top = relative.split("/", 1)[0]
    own = None
    if top == "app":
        own = layer_of(relative[4:])
    elif top == "tests" and relative.count("/") == 2:
        own = TEST_LAYERS.get(relative.split("/")[1], "tests")
        if own == "tests" and not relative.startswith("tests/support/"):
            faults.append(f"{relative}: a test folder that follows no layer")
            return
    if top == "app" and own is None:
        faults.append(f"{relative}: the file lies in no known layer (add its folder to "
                      f"scripts/check-layers.sh)")
        return
    with open(path, encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            if "/" not in target:
                continue  # a file beside this one, or a generated header
            wanted = layer_of(target)
            if top == "tests":
                if target.startswith("support/") or own == "tests":
                    continue
                if wanted is not None and wanted in ALLOWED[own]:
                    continue
            elif top in ("host", "tools"):
                if wanted is not None:
                    continue
            elif wanted is not None and wanted in ALLOWED[own]:
                continue
            faults.append(f"{relative}:{number}: {own or top} may not include \"{target}\"")


def main():
    root = os.path.abspath(sys.argv[1])
    faults = []
    for top in ("app", "host", "tools", "tests"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    check_file(root, os.path.join(folder, name), faults)
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"layers: {len(faults)} include(s) break the layering", file=sys.stderr)
        return 1
    print("layers: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
PYTHON
