#!/usr/bin/env bash
# Installs a build into a scratch DESTDIR and checks what a desktop needs of it: the program,
# the password helper, a desktop entry and AppStream metainfo that validate, the icons, and
# nothing of the tools or tests. Usage: scripts/check-install.sh <build-folder>
set -euo pipefail
build=${1:?usage: scripts/check-install.sh <build-folder>}
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT

DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
root="$dest/usr"
id=dev.corvant.Corvant
expected=(
    bin/corvant
    libexec/corvant/corvant-askpass
    share/applications/$id.desktop
    share/metainfo/$id.metainfo.xml
    share/icons/hicolor/scalable/apps/$id.svg
    share/icons/hicolor/48x48/apps/$id.png
    share/icons/hicolor/128x128/apps/$id.png
    share/icons/hicolor/256x256/apps/$id.png
    share/doc/corvant/copyright
)
status=0
for file in "${expected[@]}"; do
    if [ ! -f "$root/$file" ]; then
        echo "missing: $file" >&2
        status=1
    fi
done
unexpected=$(cd "$root" && find . -type f | grep -E 'probe|shots|tst_|testchild' || true)
if [ -n "$unexpected" ]; then
    echo "installed but should not be: $unexpected" >&2
    status=1
fi
for size in 48 128 256; do
    got=$(python3 - "$root/share/icons/hicolor/${size}x${size}/apps/$id.png" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read(24)
print('%dx%d' % struct.unpack('>II', data[16:24]) if data[:8] == b'\x89PNG\r\n\x1a\n' else 'not a PNG')
PY
)
    if [ "$got" != "${size}x${size}" ]; then
        echo "icon ${size}x${size} is $got" >&2
        status=1
    fi
done
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$root/share/applications/$id.desktop" || status=1
else
    echo "desktop-file-validate is not installed: desktop entry not validated" >&2
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net --pedantic "$root/share/metainfo/$id.metainfo.xml" >/dev/null ||
        { appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml"; status=1; }
else
    echo "appstreamcli is not installed: metainfo not validated" >&2
fi
[ "$status" -eq 0 ] && echo "install layout is valid"
exit "$status"
