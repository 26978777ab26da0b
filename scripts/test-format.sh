#!/usr/bin/env bash
# Checks that every C and C++ source of the project is formatted as
# .clang-format says (clang-format --dry-run -Werror); prints the places
# that are not. Fix them with: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/deps.sh

need_packages clang-format

mapfile -t files < <(git ls-files '*.cc' '*.h' '*.c' | grep -v '^fuzz/\(regressions\|seeds\)/')
clang-format --dry-run -Werror "${files[@]}"
echo "Format check passed: ${#files[@]} files."
