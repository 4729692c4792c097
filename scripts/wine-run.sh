#!/usr/bin/env bash
# Runs a Windows program in a throw-away Wine prefix and ends with its exit status.
#
#   scripts/wine-run.sh BIN_FOLDER PROGRAM [ARGUMENT...]
#
# BIN_FOLDER's files and PROGRAM appear in C:\Ostrivan, so logs, the registry, pipes and mutexes are private to the run.
# OSTRIVAN_TIME_LIMIT (seconds) ends a run that hangs; OSTRIVAN_KEEP_PREFIX=1 keeps the prefix for a look at its logs.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bin=$(realpath "$1")
program=$(realpath "$2")
shift 2
[[ -d $wine_template ]] || die "no Wine prefix yet: run scripts/setup.sh win64"

run=$(mktemp -d "$cache/wine/run.XXXXXX")
export WINEPREFIX=$run/prefix
folder=$WINEPREFIX/drive_c/Ostrivan

clean_up() {
    wineserver -k 2>/dev/null || true
    wineserver -w
    if [[ -n ${OSTRIVAN_KEEP_PREFIX:-} ]]; then say "kept $folder"; else rm -rf "$run"; fi
}
trap clean_up EXIT

link_or_copy() { cp -alf "$@" 2>/dev/null || cp -af --remove-destination "$@"; }

# Wine rewrites the registry files in place, so they alone must not be hard links into the template.
cp -al "$wine_template" "$WINEPREFIX"
cp --remove-destination "$wine_template"/*.reg "$WINEPREFIX"
mkdir "$folder"
link_or_copy "$bin"/. "$folder"
[[ -e $folder/${program##*/} ]] || link_or_copy "$program" "$folder"

unset NODE_OPTIONS NODE_EXTRA_CA_CERTS # meant for the host's Node.js

# Output goes through a file: Node.js cannot write to a host pipe, and Wine's own services would hold one open.
cd "$folder"
: >"$run/output"
timeout -k 5 "${OSTRIVAN_TIME_LIMIT:-600}" "$wine_loader64" "C:\\Ostrivan\\${program##*/}" "$@" </dev/null >>"$run/output" 2>&1 &
pid=$!
tail -n +1 -s 0.05 -f --pid=$pid "$run/output" | tr -d '\r'
status=0
wait $pid || status=$?
((status != 124)) || say "${program##*/} ran into its time limit"
exit $status
