#!/usr/bin/env bash
# Makes build/PRESET ready to build, setting up whatever the preset lacks first. Where a preset cannot run on this
# machine, build/PRESET.skipped says why instead, and the Makefile passes over it.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$root"

# A build folder of another user's cannot be built in, and names that user's cache.
refuse_others "$root/build" "$root/build/$1" "$root/build/cache"
# The checkout keeps the cache that it was configured with until OSTRIVAN_CACHE names another: a build folder
# configured with one cache would otherwise build against it while the set-up fills another.
if [[ $cache != "$configured_cache" ]]; then
    if [[ -n $configured_cache ]]; then
        say "OSTRIVAN_CACHE names the cache $cache, and this checkout was configured with $configured_cache:" \
            "its build folders are configured anew for $cache, which later runs use without OSTRIVAN_CACHE"
        announced=1
    fi
    mkdir -p build
    echo "$cache" >build/cache
fi
# The presets that this run builds, for the room that their steps need together: the Makefile names those of a target.
export OSTRIVAN_PRESETS=${OSTRIVAN_PRESETS:-$1}
run_script setup.sh "$1"
rm -f "build/$1.skipped"
if [[ $1 == win32test ]]; then
    reason=$(why_no_32_bit)
    if [[ -n $reason ]]; then
        mkdir -p build
        echo "$reason" >"build/$1.skipped"
        exit 0
    fi
fi
# What the folder holds already counts towards the room that its build takes, but every build keeps a little room for
# the files that it replaces.
needed=$(build_room "$1")
need_space "$root/build" $((needed > 10 ? needed : 10)) "building $1"
configured_with=$(sed -n 's/^OSTRIVAN_CACHE:[A-Z]*=//p' "build/$1/CMakeCache.txt" 2>/dev/null || true)
if [[ ! -f build/$1/build.ninja || $configured_with != "$cache" ]]; then
    [[ ! -f build/$1/build.ninja || -n ${announced:-} ]] || say "configuring build/$1 anew for the cache $cache"
    cmake --preset "$1" -DOSTRIVAN_CACHE:PATH="$cache" --log-level=WARNING >/dev/null
fi
[[ $1 != win64 ]] || ln -sf build/win64/compile_commands.json .
