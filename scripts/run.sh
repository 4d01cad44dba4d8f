#!/usr/bin/env bash
# Sets everything up, builds and starts Corvant.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-deps.sh
scripts/build.sh release

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "corvant is built (build/release/host/corvant), but there is no display to show it on." >&2
    echo "Run it inside a graphical session, or under a virtual X server:" >&2
    echo "  apt-get install -y xvfb xauth" >&2
    echo "  xvfb-run -a -s '-screen 0 1920x1080x24' build/release/host/corvant" >&2
    exit 1
fi
exec build/release/host/corvant "$@"
