#!/usr/bin/env bash
# Makes build/PRESET ready to build, setting up whatever the preset lacks first.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$root"

scripts/setup.sh "$1"
[[ -f build/$1/build.ninja ]] || cmake --preset "$1" --log-level=WARNING >/dev/null
[[ $1 != win64 ]] || ln -sf build/win64/compile_commands.json .
