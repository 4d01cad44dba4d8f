#!/usr/bin/env bash
# Configures and builds one variant. Usage: scripts/build.sh release|asan
set -euo pipefail
cd "$(dirname "$0")/.."

variant=${1:-release}
# Sized for a machine with little disk. No full debug information: with it the two builds need
# over 15 GB, mostly in the statically linked test programs and the precompiled headers. The
# sanitizer build keeps line tables, which is all its reports use, and links the program's
# libraries as shared ones: statically each of its test programs held a copy of them with the
# sanitizers' data, 170 MB apiece.
case "$variant" in
    release) options=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG") ;;
    asan)
        options=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCORVANT_SANITIZE=ON
                 -DCORVANT_SHARED_LIBS=ON)
        ;;
    *) echo "unknown build variant: $variant" >&2; exit 2 ;;
esac

cmake -S . -B "build/$variant" -G Ninja -DCORVANT_WERROR=ON "${options[@]}" >/dev/null
cmake --build "build/$variant" --parallel "$(nproc)"
