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
cache=$(realpath -ms -- "${OSTRIVAN_CACHE:-${configured_cache:-${XDG_CACHE_HOME:-$HOME/.cache}/ostrivan}}")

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

# run_script SCRIPT [ARGUMENT...]: runs another of these scripts, which names its own failure: this one then stops with
# its status, without naming the failure a second time. Only an end by a signal, which the other could not name, is
# named here.
run_script() {
    local status=0
    "$root/scripts/$1" "${@:2}" || status=$?
    ((status == 0)) && return 0
    ((status <= 128 || status == 130)) || say "scripts/$* was ended by signal $((status - 128))"
    exit "$status"
}

# How many jobs a build runs at once: JOBS, or one for each processor.
parallel_jobs=${JOBS:-$(nproc)}
[[ $parallel_jobs =~ ^[1-9][0-9]*$ ]] || die "JOBS is the number of jobs to run at once, not '$parallel_jobs'"

# Run through sudo in a user's checkout, a script would leave files of root's in it, built against a cache of root's,
# which the user's next run can neither use nor change. The set-up asks sudo itself for what needs root; a script that
# only installs packages sets packages_only before it sources this, and may be run through sudo.
refuse_sudo() {
    ((EUID == 0)) && [[ ${SUDO_UID:-0} != 0 && $(stat -c %u "$root") != 0 ]] || return 0
    local owner
    owner=$(stat -c %U "$root")
    die "run this as $owner, without sudo (\`make demo\`, not \`sudo make demo\`): the set-up asks for the password" \
        "itself when it installs packages, and what root would make in $root could not be changed by $owner"
}
[[ -n ${packages_only:-} ]] || refuse_sudo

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

# About how much room a whole build of each preset takes in build/, in MB, with some to spare.
declare -A build_space=([win64]=600 [win32test]=550 [linux]=200 [win32]=100 [linux32]=50)
# build_room PRESET: the room that the build of PRESET has still to take, what its folder holds counting towards it.
build_room() {
    local held=0 left
    [[ ! -d $root/build/$1 ]] || held=$(du -sm "$root/build/$1" | cut -f1)
    left=$((${build_space[$1]:-100} - held))
    echo $((left > 0 ? left : 0))
}

# The steps that this run has still to take, this one among them, in order: lines WORK<tab>KEPT<tab>FOLDER<tab>WHAT,
# where WORK is the room in MB that the step takes on FOLDER's disk while it works and KEPT what it leaves there.
# scripts/setup.sh knows them.
steps_to_come() { "$root/scripts/setup.sh" --steps; }

# room_to_come FOLDER: the room that the steps to come need on FOLDER's disk together, in MB (each step needs what the
# ones before it keep, and its own working room), and how many of them use that disk.
room_to_come() {
    local disk work kept folder
    disk=$(disk_of "$1")
    steps_to_come 2>/dev/null | while IFS=$'\t' read -r work kept folder _; do
        [[ $(disk_of "$folder") != "$disk" ]] || echo "$work $kept"
    done | awk '{ if (kept + $1 > most) most = kept + $1; kept += $2; count++ } END { print most + 0, count + 0 }'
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
