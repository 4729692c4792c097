#!/usr/bin/env bash
# Formats every C++ file in place; with --check, only fails when one is not formatted.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$root"

command -v clang-format >/dev/null || run_script setup.sh
options=(-i)
[[ ${1:-} != --check ]] || options=(--dry-run -Werror)
find . \( -name build -o -name dist -o -name .git -o -name node_modules \) -prune -o \
    \( -name '*.h' -o -name '*.cpp' \) -print0 | xargs -0 -n 40 -P "$parallel_jobs" clang-format "${options[@]}"
