#!/usr/bin/env bash
# Makes build/PRESET ready to build, setting up whatever the preset lacks first. Where a preset cannot run on this
# machine, build/PRESET.skipped says why instead, and the Makefile passes over it.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$root"

# A build folder of another user's cannot be built in, and names that user's cache.
refuse_others "$root/build" "$root/build/$1"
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
# About how much room a whole build of each preset takes, in MB, with some to spare. What the folder holds already
# counts towards it, but every build keeps a little room for the files that it replaces.
declare -A build_space=([win64]=600 [win32test]=550 [linux]=200 [win32]=100 [linux32]=50)
held=0
[[ ! -d build/$1 ]] || held=$(du -sm "build/$1" | cut -f1)
needed=$((${build_space[$1]:-100} - held))
need_space "$root/build" $((needed > 50 ? needed : 50)) "building $1"
[[ -f build/$1/build.ninja ]] || cmake --preset "$1" --log-level=WARNING >/dev/null
[[ $1 != win64 ]] || ln -sf build/win64/compile_commands.json .
