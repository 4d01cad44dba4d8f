#!/usr/bin/env bash
# Sets everything up, builds and runs the whole test suite: once in a normal build and once
# more with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-deps.sh

echo "== layering and format"
scripts/check-layers.sh
scripts/check-format.sh

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

echo "== release build"
scripts/build.sh release
ctest --test-dir build/release --output-on-failure --parallel "$jobs"
# A CI machine may have little disk: the release build goes before the second one is made.
if [ "${CORVANT_CI:-0}" = 1 ]; then
    rm -rf build/release
fi

echo "== sanitizer build (ASan + UBSan)"
scripts/build.sh asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
    ctest --test-dir build/asan --output-on-failure --parallel "$jobs"
