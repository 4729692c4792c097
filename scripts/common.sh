# Sourced by the other scripts: where things are, and how to talk to the user.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# expanded COMMAND [ARGUMENT...]: the text of COMMAND with its plain expansions ($name, ${name}, $1, "${name[@]}")
# replaced by their values, the positional ones from the ARGUMENTS. Its own names begin with an underscore, so as not to
# hide those of the function that failed.
expanded() {
    local _text=$1 _done='' _name _value _item _pattern _name_pattern='([A-Za-z_][A-Za-z0-9_]*|[0-9])'
    _pattern='"\$\{([A-Za-z_][A-Za-z0-9_]*)\[@\]\}"|\$\{'$_name_pattern'\}|\$'$_name_pattern
    shift
    while [[ $_text =~ $_pattern ]]; do
        _done+=${_text%%"${BASH_REMATCH[0]}"*}
        _text=${_text#*"${BASH_REMATCH[0]}"}
        _value=''
        if [[ -n ${BASH_REMATCH[1]} ]]; then
            _name=${BASH_REMATCH[1]}
            if declare -p "$_name" >/dev/null 2>&1; then
                local -n _array=$_name
                for _item in "${_array[@]}"; do _value+="${_value:+ }$(printf '%q' "$_item")"; done
                unset -n _array
            fi
            # An empty array leaves no word behind, nor the space after it.
            [[ -n $_value ]] || _text=${_text# }
        else
            _name=${BASH_REMATCH[2]:-${BASH_REMATCH[3]}}
            _value=${!_name:-}
        fi
        _done+=$_value
    done
    printf '%s' "$_done$_text"
}

# Every failure says what failed and where, even one that `set -e` ends the script for: without this, a script that
# stops in its first lines on a new machine would stop without a word. So this comes before anything that can fail.
on_error() {
    local _command
    _command=$(expanded "$3" "${@:6}")
    local statuses=$2 command=$_command file=${4#"$root/"} line=$5 outcome="status $1"
    # Of a pipeline, the shell names only the last command, which need not be the one that failed.
    [[ $statuses != *' '* ]] || command="the pipeline ending in $command" outcome="statuses $statuses"
    if [[ " $statuses " == *' 127 '* ]]; then
        printf 'error: %s: a command is missing (%s, line %s); scripts/setup.sh installs what the build needs\n' \
            "$command" "$file" "$line" >&2
    else
        printf 'error: %s failed with %s (%s, line %s)\n' "$command" "$outcome" "$file" "$line" >&2
    fi
}
set -o errtrace
trap 'on_error $? "${PIPESTATUS[*]}" "$BASH_COMMAND" "${BASH_SOURCE[0]:-$0}" "$LINENO" "$@"' ERR

# Dependencies and the Wine prefixes live outside the work tree, so that every checkout shares them. A checkout keeps
# the cache that it was configured with, in build/cache, and uses it until OSTRIVAN_CACHE names another, for which
# scripts/configure.sh then configures the build folders anew; it hands the cache to cmake/dependencies.cmake.
configured_cache=$(cat "$root/build/cache" 2>/dev/null || true)
default_cache=$(realpath -ms -- "${XDG_CACHE_HOME:-$HOME/.cache}/ostrivan")
cache=$(realpath -ms -- "${OSTRIVAN_CACHE:-${configured_cache:-$default_cache}}")

# owner_of PATH: the user who owns PATH, or the folder that will hold it once it is made.
owner_of() {
    local path=$1
    until [[ -e $path ]]; do path=$(dirname "$path"); done
    stat -c %U "$path"
}

# A Wine loader runs through `wine_start`. Debian's Wine has no preloader, which would take the addresses that Windows
# fixes before anything else is mapped. The loader lies at 0x7d000000, and the kernel puts a 64-bit program's first heap
# at a random place in the gigabyte above it: about one start in several thousand has that heap over 0x7ffe0000, where
# the shared user data must go. The new process then ends at once with status 1 (the reason is an ERR line, which
# WINEDEBUG=-all hides), and its parent's CreateProcess fails with ERROR_INTERNAL_ERROR. Without address randomization
# the heap begins right after the loader, 48 MB below that page; a 32-bit program's heap moves within 32 MB only. Every
# process of a run inherits the setting, the wineserver too.
wine_start=(setarch --addr-no-randomize)

# Debian's `wine` starts the 32-bit loader first once wine32 is installed, and that loader cannot start anything in a
# 64-bit prefix made without it. So each width of program has its own loader, and the templates are named after the
# installed Wine packages: a change of the set makes new ones, beside the old ones that other runs may still be using.
wine_folder=${OSTRIVAN_WINE_FOLDER:-/usr/lib/wine}
find_wine() {
    wine_loader64=$wine_folder/wine64
    [[ -x $wine_loader64 ]] || wine_loader64=$(command -v wine64 || echo wine)
    wine_loader32=$wine_folder/wine
    # Before set-up no Wine package is installed, and dpkg-query then fails: the set is empty.
    wine_set=$({ dpkg-query -W -f '${db:Status-Status} ${binary:Package} ${Version}\n' 'wine*' 'libwine*' 2>/dev/null ||
        true; } | sed -n 's/^installed //p' | sha256sum | cut -c1-12)
    wine_template=$cache/wine/template-$wine_set
    wine_template32=$cache/wine/win32-$wine_set
}
find_wine

# end_wine PREFIX: ends the Wine that runs in PREFIX (its wineserver, with all its programs), if one does, and waits
# until it is gone.
end_wine() {
    WINEPREFIX=$1 wineserver -k 2>/dev/null || true
    WINEPREFIX=$1 wineserver -w 2>/dev/null || true
}

# A program runs under Wine (scripts/wine-run.sh) in a folder of its own in the cache, wine/run.*, which holds a prefix
# of about 120 MB. The run holds a lock on the folder's file `held` for as long as it lives, and ends its Wine and
# removes the folder however it ends, but a run ended by SIGKILL cannot: the set-up removes what such a run left
# (remove_ended_runs), and tells an ended run by its lock alone. A run makes its folder and takes that lock while it
# holds the lock of all runs, wine/runs.lock, shared, which the set-up holds alone: no folder is taken for ended between
# its making and its lock.

# new_run: makes a run's folder, in $run, and holds its lock on the file descriptor $held_lock.
new_run() {
    local runs
    make_folder "$cache/wine"
    exec {runs}>>"$cache/wine/runs.lock"
    hand_over "$cache/wine/runs.lock"
    flock -s "$runs"
    run=$(mktemp -d "$cache/wine/run.XXXXXX")
    exec {held_lock}>"$run/held"
    flock -n "$held_lock"
    exec {runs}>&-
}

# remove_ended_runs: removes the folders of the Wine runs that have ended, and first the Wine of each, which runs on
# after a SIGKILL of its run until its program ends.
remove_ended_runs() {
    local runs folder
    [[ -d $cache/wine ]] || return 0
    exec {runs}>>"$cache/wine/runs.lock"
    hand_over "$cache/wine/runs.lock"
    flock "$runs"
    for folder in "$cache"/wine/run.*; do
        [[ -d $folder ]] && run_ended "$folder" || continue
        end_wine "$folder/prefix" {runs}>&-
        rm -rf "$folder"
    done
    exec {runs}>&-
}

# run_ended FOLDER: whether the run of FOLDER has ended: no process holds its lock. The folder of a run of an earlier
# version of wine-run.sh has no lock, and that version also kept its prefix there when asked to: such a folder is taken
# for ended once it is a day old (its run made its prefix and went into it within seconds) and no process works in it.
run_ended() {
    if [[ -e $1/held ]]; then
        flock -n "$1/held" true
        return
    fi
    local folder cwd
    [[ -n $(find "$1" -maxdepth 0 -mmin +1440) ]] || return 1
    folder=$(realpath "$1")
    for cwd in /proc/[0-9]*/cwd; do
        [[ $(readlink "$cwd" 2>/dev/null) != "$folder"/* ]] || return 1
    done
}

# Whether the kernel itself runs i386 programs: a tiny static one asks it for the machine's name, which is x86_64 only
# when no emulator (such as a qemu-i386 binfmt handler) stands in between.
kernel_runs_i386() {
    local probe=$cache/probe/i386
    if [[ ! -x $probe ]]; then
        make_folder "${probe%/*}"
        # Under a name of this run's own, since tests that run at once may all build it.
        gcc -m32 -static -nostdlib -ffreestanding -fno-stack-protector -fno-pic -O1 -o "$probe.$BASHPID" -x c - <<'PROBE' || return 1
static long call(long number, long argument) {
    long result;
    __asm__ volatile("int $0x80" : "=a"(result) : "a"(number), "b"(argument) : "memory");
    return result;
}
void _start(void) {
    char names[6][65];
    const char* machine = names[4];
    int native = call(122, (long)names) == 0 && machine[0] == 'x' && machine[1] == '8' && machine[2] == '6' &&
                 machine[3] == '_' && machine[4] == '6' && machine[5] == '4' && machine[6] == 0;
    call(1, !native);
}
PROBE
        mv "$probe.$BASHPID" "$probe"
        hand_over "$probe"
    fi
    "$probe" 2>/dev/null
}

# Why the 32-bit tests cannot run here; nothing if they can.
why_no_32_bit() {
    if ! kernel_runs_i386; then
        echo "this machine's kernel does not run 32-bit programs"
    elif [[ ! -x $wine_loader32 ]]; then
        echo "wine32 is not installed: run scripts/setup.sh win32test"
    fi
}

export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe,winemenubuilder.exe="
# Wine behaves on a desktop as on a bare machine: no windows, the same code page and language everywhere, and no system
# bus, through which it would give the host's removable drives their letters.
unset DISPLAY WAYLAND_DISPLAY WINEARCH
export LC_ALL=C.UTF-8 DBUS_SYSTEM_BUS_ADDRESS=disabled:

say() { printf '==> %s\n' "$*" >&2; }

die() {
    printf 'error: %s\n' "$*" >&2
    exit 1
}

# job_runs PID: whether PID, a job of this shell, runs still. The jobs that the scripts wait for are watched through
# this, and waited for only once they have ended: bash's `wait -n` does not see a job that ended before it was called,
# and a `wait` that a trap has cut short can lose the status of a job that ends meanwhile (it then has 0, or -1).
job_runs() {
    local stat fields
    read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
    read -ra fields <<<"${stat##*) }"
    [[ ${fields[0]} != Z && ${fields[1]} == "$BASHPID" ]]
}

# run_script SCRIPT [ARGUMENT...]: runs another of these scripts, which names its own failure: this one then stops with
# its status, without naming the failure a second time. Ctrl-C, a closed terminal and a kill (INT, HUP, TERM) are said
# by the set-up, which ends its steps first, or came to the user's whole terminal, and this script then ends by the same
# signal; only an end by another signal, which the other could not name (KILL), is named here, and this script then
# fails with status 1, which its own caller does not name again. This script ends only once the other has: a signal that
# reaches this one alone (make passes its kill to its own child only) is passed on.
run_script() {
    local status=0 signal child input
    exec {input}<&0
    # A job of a script ignores Ctrl-C's signals, unless it is given them back.
    env --default-signal=INT,QUIT "$root/scripts/$1" "${@:2}" <&"$input" {input}<&- &
    child=$!
    exec {input}<&-
    for signal in INT TERM HUP; do trap "kill -$signal $child 2>/dev/null || true" "$signal"; done
    # A signal's trap runs once the pause that it came in has ended (Ctrl-C ends the pause itself).
    while job_runs "$child"; do sleep 0.1 || true; done
    trap - INT TERM HUP
    wait "$child" && status=0 || status=$?
    ((status == 0)) && return 0
    if ((status > 128)) && [[ " 129 130 143 " != *" $status "* ]]; then
        say "scripts/$* was ended by signal $((status - 128)) ($(kill -l "$status"))"
        status=1
    fi
    ((status <= 128)) || end_by_signal "$(kill -l "$status")"
    exit "$status"
}

# end_by_signal SIGNAL: ends this script by SIGNAL, as what ended it, or its step, would have: make, and the shell that
# ran it, then take the command for interrupted rather than failed, and run nothing after it. Where the signal was
# ignored when this script started, it ends with the status that the signal would have given.
end_by_signal() {
    trap - "$1"
    kill -"$1" $$
    exit $((128 + $(kill -l "$1")))
}

# How many jobs a build runs at once: JOBS, or one for each processor.
parallel_jobs=${JOBS:-$(nproc)}
[[ $parallel_jobs =~ ^[1-9][0-9]*$ ]] || die "JOBS is the number of jobs to run at once, not '$parallel_jobs'"

# The command that the user ran, with what its command line set: a make target's, which the Makefile names, or this
# script's own.
user_command=${OSTRIVAN_COMMAND:-$(printf '%q ' "$root/scripts/${0##*/}" "$@")}
user_command=${user_command% }

# A checkout of another user's is that user's, configured or not: root, through sudo or itself, would leave files of
# its own in it (build/) and in the cache that it notes, built against a cache of root's, which the user's next run
# could neither use, change nor remove; and Wine refuses to run root's programs in prefixes that are the user's. So
# root is refused there, with the command to run instead. The set-up asks sudo itself for what needs root; a script
# that only installs packages sets packages_only before it sources this, and may be run as root anywhere.
refuse_root() {
    ((EUID == 0)) && [[ $(stat -c %u "$root") != 0 ]] || return 0
    local owner
    owner=$(stat -c %U "$root")
    [[ ${SUDO_UID:-0} == 0 ]] ||
        die "run this as $owner, without sudo (\`$user_command\`): the set-up asks for the password itself when it" \
            "installs packages, and what root would make in $root could not be changed by $owner"
    local whose="this checkout is $owner's" where=it
    [[ -z $configured_cache ]] ||
        whose+=", configured with $owner's cache $configured_cache" where="it and in that cache"
    die "$whose: $owner could neither change nor remove what root would leave in $where; run the command as" \
        "$owner instead (\`runuser -u $owner -- $user_command\`)"
}

# Root itself (not through sudo) installing the packages in a checkout that another user configured would take that
# user's cache from build/cache for its logs and probe: it uses its own, and says so. A cache that OSTRIVAN_CACHE names
# is taken as it is named.
keep_to_own_cache() {
    ((EUID == 0)) && [[ -z ${SUDO_UID:-} && -z ${OSTRIVAN_CACHE:-} && $cache == "$configured_cache" ]] || return 0
    local owner
    owner=$(owner_of "$cache")
    [[ $owner != root ]] || return 0
    cache=$default_cache
    find_wine
    [[ $(owner_of "$cache") == root ]] || die "root's cache $cache lies in a folder of another user's: set" \
        "OSTRIVAN_CACHE to a folder of root's, then run the same command again"
    say "this checkout is configured with $owner's cache $configured_cache: root uses its own, $cache"
}

# Removing the build folders (cleaning) uses no cache.
if [[ -z ${cleaning:-} ]]; then
    if [[ -n ${packages_only:-} ]]; then keep_to_own_cache; else refuse_root; fi
fi

# Run through sudo with the user's HOME (`sudo -E scripts/setup.sh`), a script would leave folders and files of root's
# in the user's cache, which the user's next run could neither change nor remove. What the scripts make there goes to
# the owner of the folder that holds it: the user's in the user's home, root's in root's.
hand_over() { # hand_over PATH...
    ((EUID == 0)) && [[ ${SUDO_UID:-0} != 0 ]] || return 0
    local path
    for path in "$@"; do chown -h --reference="$(dirname "$path")" "$path"; done
}

make_folder() { # make_folder FOLDER: mkdir -p, with each folder that it makes handed over
    local folder=$1 new=()
    until [[ -d $folder ]]; do
        new=("$folder" "${new[@]}")
        folder=$(dirname "$folder")
    done
    for folder in "${new[@]}"; do mkdir -p "$folder" && hand_over "$folder"; done
}

# refuse_others FILE...: stops at once where one of these files or folders, if it is there, belongs to another user
# (root, say, after a run through sudo) and cannot be written in, rather than at the first write, deep in a build.
refuse_others() {
    local file owner
    for file in "$@"; do
        [[ ! -e $file || -O $file || -w $file ]] || {
            owner=$(stat -c %U "$file")
            die "$file belongs to $owner, and $(id -un) may not write in it: remove it (as $owner, or through sudo)," \
                "then run the same command again"
        }
    done
}

# free_mb FOLDER: the space left, in MB, on the disk that holds FOLDER, or will hold it once it is made.
free_mb() {
    local folder=$1
    until [[ -e $folder ]]; do folder=$(dirname "$folder"); done
    df -Pm "$folder" | awk 'NR == 2 { print $4 }'
}

size_text() { # size_text MB
    if (($1 >= 1000)); then awk -v mb="$1" 'BEGIN { printf "%.1f GB", mb / 1000 }'; else echo "$1 MB"; fi
}

# disk_of FOLDER: the number of the disk (file system) that holds FOLDER, or will hold it once it is made.
disk_of() {
    local folder=$1
    until [[ -e $folder ]]; do folder=$(dirname "$folder"); done
    stat -c %d "$folder"
}

# What each step of the set-up and of the builds takes on its disk, in MB, as measured on a new machine, with some to
# spare: NEEDS while it works, KEEPS once it is done. A step's name is matched against the patterns in order; DISK is
# the folder whose disk it takes: the system's (Debian's packages, with the archives that apt keeps), the cache's or the
# checkout's build folder. A library's step builds it from its source package, which is a step of its own; the first
# of these also takes the lists of source packages (apt).
step_table='
# step             disk    needs  keeps
packages           system   4000   4000
apt                cache      60     55
node/*             cache     180    160
sources/sqlite3    cache     175    160
sources/openssl    cache      90     81
sources/*          cache       6      5
wine/template-*    cache    1350   1270
wine/win32-*       cache     650    590
vm                 cache     550     15
build/win64        build     600    600
build/win64-demo   build     170    170
build/win32test    build     550    550
build/linux        build     180    180
build/win32        build      60     60
build/linux32      build      11     11
win32/crypto-asm   cache     110     10
*/crypto           cache      30     13
*/sqlite           cache      28      3
*/*                cache       3      2
'

# step_room STEP: NEEDS KEEPS FOLDER of STEP, as the table has them.
step_room() {
    local pattern disk needs keeps
    while read -r pattern disk needs keeps _; do
        # shellcheck disable=SC2053 # the table's patterns
        [[ -n $pattern && $pattern != '#' && $1 == $pattern ]] || continue
        case $disk in
        system) disk=/usr ;;
        cache) disk=$cache ;;
        build) disk=$root/build ;;
        esac
        echo "$needs $keeps $disk"
        return
    done <<<"$step_table"
    die "no row of the step table names $1"
}

# build_step PRESET: the row of the step table of the build of PRESET: the whole build, or a part of it that
# OSTRIVAN_BUILD names (the Makefile's demo builds only its own programs).
build_step() { echo "build/$1${OSTRIVAN_BUILD:+-$OSTRIVAN_BUILD}"; }

# build_room PRESET: the room that the build of PRESET has still to take, what its folder holds counting towards it.
build_room() {
    local held=0 needs left
    [[ ! -d $root/build/$1 ]] || held=$(du -sm "$root/build/$1" | cut -f1)
    read -r needs _ <<<"$(step_room "$(build_step "$1")")"
    left=$((needs - held))
    echo $((left > 0 ? left : 0))
}

# The steps that this run has still to take, this one among them, in order: lines NEEDS<tab>KEEPS<tab>FOLDER<tab>STEP
# <tab>TOGETHER, where NEEDS is the room in MB that the step takes on FOLDER's disk while it works, KEEPS what it leaves
# there, and TOGETHER is "with" for a step that runs at once with the one before it. scripts/setup.sh knows them, for
# the presets of OSTRIVAN_PRESETS, or else those that it was given.
steps_to_come() { "$root/scripts/setup.sh" --steps ${run_presets[@]+"${run_presets[@]}"}; }

# room_to_come FOLDER: the room that the steps to come need on FOLDER's disk together, in MB (each step needs what the
# ones before it keep and its own working room, steps that run at once their working rooms together), and how many of
# them use that disk.
room_to_come() {
    local disk needs keeps folder together
    disk=$(disk_of "$1")
    steps_to_come 2>/dev/null | while IFS=$'\t' read -r needs keeps folder _ together; do
        [[ $(disk_of "$folder") != "$disk" ]] || echo "$needs $keeps ${together:--}"
    done | awk '{
        if ($3 != "with") { base = kept; working = 0 }
        working += $1
        if (base + working > most) most = base + working
        kept += $2
        count++
    } END { print most + 0, count + 0 }'
}

# no_room FOLDER FREE NEEDED: what to say of the room on FOLDER's disk, which has FREE MB where the next step needs
# NEEDED: the room that all the steps to come need there too, and how much to free.
no_room() {
    local total=0 count=0 lacking
    read -r total count < <(room_to_come "$1") || true
    ((total > $3)) || total=$3
    lacking=$((total - $2))
    if ((lacking <= 0)); then
        echo ": free some space there"
    elif ((count > 1)); then
        echo "; the $count steps that this run has still to take there, this one among them, need about" \
            "$(size_text "$total") together: free about $(size_text "$lacking") there"
    else
        echo ": free about $(size_text "$lacking") there"
    fi
}

# need_space FOLDER MB WHAT [ADVICE]: stops before a long step unless FOLDER's disk has MB to spare for WHAT, naming
# also what the steps after it need there.
need_space() {
    local free
    free=$(free_mb "$1")
    ((free >= $2)) || die "$3 needs about $(size_text "$2") free on the disk of $1, which has $(size_text "$free")$(
        no_room "$1" "$free" "$2")${4:+, $4}, then run the same command again"
}
