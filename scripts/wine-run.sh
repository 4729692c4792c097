#!/usr/bin/env bash
# Runs a Windows program in a throw-away Wine prefix and ends with its exit status.
#
#   scripts/wine-run.sh BIN_FOLDER PROGRAM [ARGUMENT...]
#
# BIN_FOLDER's files and PROGRAM appear in C:\Ostrivan, so logs, the registry, pipes and mutexes are private to the run.
# A 32-bit PROGRAM runs in a 32-bit prefix, or with OSTRIVAN_WOW64=1 in a 64-bit one, as on most users' machines.
# OSTRIVAN_TIME_LIMIT (seconds) ends a run that hangs; OSTRIVAN_KEEP_PREFIX=1 keeps the prefix for a look at its logs,
# in wine/kept.* of the cache, until it is removed by hand.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bin=$(realpath "$1")
program=$(realpath "$2")
shift 2

# The machine field of the PE header, which the DOS header's last field points to.
pe_offset=$(od -An -tu4 -j60 -N4 "$program")
case $(od -An -tx2 -j$((pe_offset + 4)) -N2 "$program" | tr -d ' ') in
8664)
    loader=$wine_loader64 template=$wine_template
    ;;
014c)
    reason=$(why_no_32_bit)
    [[ -z $reason ]] || die "cannot run the 32-bit ${program##*/}: $reason"
    loader=$wine_loader32 template=$wine_template32
    [[ -z ${OSTRIVAN_WOW64:-} ]] || template=$wine_template
    ;;
*) die "${program##*/} is not a Windows program for x86 or x64" ;;
esac
# The Wine packages may have changed since set-up (installed, upgraded): the set-up makes their templates, once, as a
# step of its own, which no build of a make target's follows.
[[ -d $template ]] || OSTRIVAN_PRESETS='' run_script setup.sh wine
[[ -d $template ]] || die "no Wine prefix ${template##*/} for the installed Wine; see $cache/logs/wine-${template##*/}.log"

# However the run ends, by its end, a failure or any signal, however many come, it ends its Wine and removes its
# folder. Its program runs in a process group of its own (timeout's), which a terminal's signals do not reach, and
# every process of the prefix answers to its wineserver. The clean-up ignores further signals, as what it runs does
# (wineserver -k): a closing terminal sends a second SIGHUP, and make passes on what it gets. Then the run ends as the
# signal would have ended it.
ending_signals=(HUP INT QUIT PIPE ALRM TERM USR1 USR2)
run='' wine='' output=''
clean_up() {
    trap '' "${ending_signals[@]}"
    [[ -z $wine ]] || kill -TERM "$wine" 2>/dev/null || true
    if [[ -n $run ]]; then
        end_wine "$run/prefix"
        # Until timeout has ended, its program might start the wineserver anew.
        [[ -z $wine ]] || wait "$wine" 2>/dev/null || true
        end_wine "$run/prefix"
    fi
    [[ -z $output ]] || wait "$output" 2>/dev/null || true
    # A kept prefix leaves the runs' folders, which the set-up removes once their run has ended.
    if [[ -n $run && -n ${OSTRIVAN_KEEP_PREFIX:-} ]]; then
        mv "$run" "$cache/wine/kept.${run##*.}"
        say "kept $cache/wine/kept.${run##*.}/prefix/drive_c/Ostrivan"
    elif [[ -n $run ]]; then
        rm -rf "$run"
    fi
    run=''
}
ended_by() { # ended_by SIGNAL
    clean_up
    trap - EXIT
    end_by_signal "$1"
}
trap clean_up EXIT
for signal in "${ending_signals[@]}"; do trap "ended_by $signal" "$signal"; done

new_run
export WINEPREFIX=$run/prefix
folder=$WINEPREFIX/drive_c/Ostrivan

link_or_copy() { cp -alf "$@" 2>/dev/null || cp -af --remove-destination "$@"; }

# Wine rewrites the registry files in place, so they alone must not be hard links into the template.
cp -al "$template" "$WINEPREFIX"
cp --remove-destination "$template"/*.reg "$WINEPREFIX"
mkdir "$folder"
link_or_copy "$bin"/. "$folder"
[[ -e $folder/${program##*/} ]] || link_or_copy "$program" "$folder"

unset NODE_OPTIONS NODE_EXTRA_CA_CERTS # meant for the host's Node.js

# Output goes through a file: Node.js cannot write to a host pipe, and Wine's own services would hold one open. What
# runs here in the background does not hold the run's lock: only this script's life does.
cd "$folder"
: >"$run/output"
timeout -k 5 "${OSTRIVAN_TIME_LIMIT:-600}" "${wine_start[@]}" "$loader" "C:\\Ostrivan\\${program##*/}" "$@" \
    </dev/null >>"$run/output" 2>&1 {held_lock}>&- &
wine=$!
tail -n +1 -s 0.05 -f --pid=$wine "$run/output" {held_lock}>&- | tr -d '\r' {held_lock}>&- &
output=$!
# wait returns early for a signal, whose trap ends the run.
status=0
wait $wine || status=$?
wine=''
wait $output || true
output=''
((status != 124)) || say "${program##*/} ran into its time limit"
exit $status
