#!/usr/bin/env bash
# The quick loop while working on one area: builds the named targets and runs those that are tests.
#
#   scripts/check.sh logger_test           a test program, with the libraries that it needs
#   scripts/check.sh Logger logger_test    a shipped library is built for 32 bits too
#   GTEST_FILTER='*Rotat*' scripts/check.sh logger_test
#
# Tests run at both widths, unless this machine cannot run the 32-bit ones.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$root"
(($#)) || die "name at least one target"

shipped=() tests=()
for target in "$@"; do
    case $target in
    *_test) tests+=("$target") ;;
    *_bench) ;;
    *) shipped+=("$target") ;;
    esac
done

build() {
    local preset=$1
    shift
    run_script configure.sh "$preset"
    cmake --build "build/$preset" -j "$parallel_jobs" --target "$@" -- --quiet -k 8
}

build win64 "$@"
((${#shipped[@]} == 0)) || build win32 "${shipped[@]}"
((${#tests[@]})) || exit 0
pattern="^($(IFS='|' && echo "${tests[*]}"))(_wow64)?\$"
at_once=$((parallel_jobs < 4 ? parallel_jobs : 4)) # each test program starts a Wine of its own
ctest --preset win64 -j "$at_once" -R "$pattern"
reason=$(why_no_32_bit)
if [[ -n $reason ]]; then
    say "the 32-bit tests did not run: $reason"
else
    build win32test "${tests[@]}"
    ctest --preset win32test -j "$at_once" -R "$pattern"
fi
