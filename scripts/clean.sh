#!/usr/bin/env bash
# Removes what the builds made in the checkout: build/, dist/ and the link to the compile commands. The note of the
# cache that the checkout was configured with goes with build/, so the next run takes the default cache again: said
# here.
set -euo pipefail
cleaning=1
source "$(dirname "$0")/common.sh"
cd "$root"
if [[ -n $configured_cache && $configured_cache != "$default_cache" ]]; then
    say "this checkout was configured with the cache $configured_cache: the next run uses the default cache" \
        "$default_cache, unless OSTRIVAN_CACHE names the other"
fi
rm -rf build dist compile_commands.json
