#!/usr/bin/env bash
# Makes build/PRESET ready to build, setting up whatever the preset lacks first. Where a preset cannot run on this
# machine, build/PRESET.skipped says why instead, and the Makefile passes over it.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$root"

scripts/setup.sh "$1"
rm -f "build/$1.skipped"
if [[ $1 == win32test ]]; then
    reason=$(why_no_32_bit)
    if [[ -n $reason ]]; then
        mkdir -p build
        echo "$reason" >"build/$1.skipped"
        exit 0
    fi
fi
[[ -f build/$1/build.ninja ]] || cmake --preset "$1" --log-level=WARNING >/dev/null
[[ $1 != win64 ]] || ln -sf build/win64/compile_commands.json .
