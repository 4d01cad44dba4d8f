#!/usr/bin/env bash
# Configures and builds one variant. Usage: scripts/build.sh release|asan
set -euo pipefail
cd "$(dirname "$0")/.."

variant=${1:-release}
case "$variant" in
    release) options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
    asan) options=(-DCMAKE_BUILD_TYPE=Debug -DCORVANT_SANITIZE=ON) ;;
    *) echo "unknown build variant: $variant" >&2; exit 2 ;;
esac

cmake -S . -B "build/$variant" -G Ninja -DCORVANT_WERROR=ON "${options[@]}" >/dev/null
cmake --build "build/$variant" --parallel "$(nproc)"
