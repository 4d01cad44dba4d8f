#!/usr/bin/env bash
# Builds a release and makes the Debian package of it in <out-folder>, then checks the
# package with lintian (errors fail, warnings are shown).
# Usage: scripts/package.sh <out-folder>
# Needs dpkg-dev (dpkg-shlibdeps) besides the build's own dependencies; lintian is optional.
set -euo pipefail
out=${1:?usage: scripts/package.sh <out-folder>}
cd "$(dirname "$0")/.."
mkdir -p "$out"
out=$(cd "$out" && pwd)
build=${CORVANT_PACKAGE_BUILD:-build/package}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANT_BUILD_TESTS=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target corvant corvant-askpass
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
deb=$(ls -t "$out"/corvant_*.deb | head -n 1)
echo "== $deb"
dpkg-deb --info "$deb"
if command -v lintian >/dev/null; then
    echo "== lintian"
    # Errors fail the script; warnings and notes are for reading.
    lintian --tag-display-limit 0 "$deb" || { echo "lintian found errors" >&2; exit 1; }
else
    echo "lintian is not installed: the package was not checked" >&2
fi
