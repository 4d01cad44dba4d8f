#!/usr/bin/env bash
# Fails when a C++ source file differs from what clang-format (the tree's .clang-format) makes of
# it, naming the file and line. Fix with: git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "format: every source file is formatted"
