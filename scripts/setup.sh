#!/usr/bin/env bash
# Installs what the given presets need and lack: Debian packages, then dependencies built into the shared cache.
# Safe to run again after a failure or an interruption, and from several checkouts at once.
#
#   scripts/setup.sh [win32] [win64] [win32test] [linux] [linux32] [wine]
#   scripts/setup.sh --steps [PRESET...]   the steps still to take, as steps_to_come says
#
# Every way out, a failure, a refusal, Ctrl-C, a closed terminal or a kill, ends the steps under way and waits for them,
# and what is said of it is said once.
set -euo pipefail
# Installing the packages alone makes nothing in the checkout, and may be done through sudo.
(($#)) || packages_only=1
source "$(dirname "$0")/common.sh"
run_presets=("$@")
[[ ${1:-} != --steps ]] || run_presets=("${@:2}")

packages=(build-essential cmake ninja-build ccache clang-format clang-14 lld-14 dpkg-dev perl tcl libgtest-dev
    g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix g++-multilib qemu-user wine wine64
    qemu-system-x86 busybox-static cpio)

sudo=()
become_root() {
    ((EUID != 0 && ${#sudo[@]} == 0)) || return 0
    command -v sudo >/dev/null ||
        die "installing packages takes root, and sudo is missing: run $root/scripts/setup.sh once as root, then" \
            "the same command again"
    sudo=(sudo)
    if ! sudo -n true 2>/dev/null; then
        # sudo asks for the password on the terminal that the script was started from, and without one cannot.
        { : </dev/tty; } 2>/dev/null ||
            die "installing packages takes root, and sudo needs a terminal to ask for your password: run the same" \
                "command from a terminal, or run $root/scripts/setup.sh once as root, then the same command again"
        # What sudo says goes to the terminal as it comes, and to a file, to tell wrong passwords from a refusal.
        local said=$cache/logs/sudo.log
        if ! { sudo true 2>&1 >&3 3>&- | tee "$said" >&2; } 3>&1; then
            ! grep -q 'incorrect password' "$said" || die "sudo had three wrong passwords, and installs nothing" \
                "without the right one: run the same command again, and give sudo your own password (not root's)"
            die "installing packages takes root, and sudo refused: run $root/scripts/setup.sh once as root, then" \
                "the same command again"
        fi
    fi
    # One password for the whole set-up, however long its downloads take: sudo forgets it after a quarter of an
    # hour without use. It ends with the set-up (end_steps), its pause too.
    (
        trap 'kill "$pause" 2>/dev/null; exit 0' TERM
        while kill -0 $$ 2>/dev/null && sudo -n true 2>/dev/null; do
            sleep 60 &
            pause=$!
            wait "$pause"
        done
    ) </dev/null >/dev/null 2>&1 9>&- &
    keep_alive=$!
}

# as_root COMMAND...: runs COMMAND as root, through sudo where this script is not root. Where sudo gives the command a
# terminal of its own (Debian's `use_pty`), Ctrl-C on the user's terminal reaches the command alone, and apt, in its
# dpkg run, takes it, finishes the run and ends with status 0 as if nothing had happened. So a program beside the
# command notes the signals that come and, once the command has returned, ends as the signal would have ended it. It
# sets its own handlers (a shell could not, for a signal that it was started ignoring) and gives the command the
# signals' own.
as_root() {
    "${sudo[@]}" perl -e '
        my $noted = 0;
        my %status = (INT => 130, HUP => 129, TERM => 143);
        for my $signal (keys %status) { $SIG{$signal} = sub { $noted ||= $status{$signal} } }
        my $command = fork() // die "fork: $!";
        if ($command == 0) {
            $SIG{$_} = "DEFAULT" for keys %status;
            exec @ARGV or die "$ARGV[0]: $!";
        }
        my $ended;
        do { $ended = waitpid($command, 0) } until $ended == $command;
        exit $noted if $noted;
        exit($? & 127 ? 128 + ($? & 127) : $? >> 8);' "$@"
}

# stop_if_interrupted STATUS: ends the set-up as interrupted when a command that it waited for was ended by Ctrl-C or a
# closing terminal. Where sudo runs the command on a terminal of its own (Debian's `use_pty`), Ctrl-C reaches the
# command alone, and this shell learns of it only from the command's status (as_root).
stop_if_interrupted() {
    case $1 in
    129) interrupted HUP ;;
    130) interrupted INT ;;
    143) interrupted TERM ;;
    esac
}

# What reads as a failure in the output of apt, dpkg, a compiler or make.
error_line='^(E|Err):|^W: Failed|\<([Ee]rror|ERROR|[Ff]atal)\>:|\<Error [0-9]+\>|No space left|Permission denied'

# fail_with LOG WHAT FOLDER...: ends the set-up after a failed step with what its log says, on the terminal: the last
# lines whole, and the first error, often the cause of the rest, with the indented lines that explain it (as apt's
# have). A disk of the FOLDERS that is full is named, since the log of a step that ran out of space may be empty.
fail_with() {
    local log=$1 what=$2 lines=20 first folder free
    shift 2
    if [[ -s $log ]]; then
        say "the last lines of $log:"
        tail -n "$lines" "$log" >&2
        first=$(grep -n -m 1 -E "$error_line" "$log" | cut -d: -f1 || true)
        if [[ -n $first ]] && ((first <= $(wc -l <"$log") - lines)); then
            say "its first error, line $first:"
            awk -v first="$first" 'NR > first && (NR > first + 3 || !/^[[:space:]]/) { exit } NR >= first' "$log" >&2
        fi
    fi
    for folder in "$@"; do
        free=$(free_mb "$folder")
        # A step that needs a little more than is left fails with about this much still free.
        ((free >= 100)) || die "$what: no space is left on the disk of $folder ($(size_text "$free") free)$(
            no_room "$folder" "$free" 0), then run the same command again"
    done
    die "$what; see $log, then run the same command again once its cause is mended"
}

apt_install() {
    local log=$cache/logs/packages.log
    say "installing $*"
    become_root
    : >"$log"
    hand_over "$log"
    local status=0
    # An install that was interrupted (by Ctrl-C, say) leaves packages half installed, which apt then refuses to go on
    # from until dpkg has finished them.
    if [[ -n $(dpkg --audit 2>/dev/null || true) ]]; then
        as_root env DEBIAN_FRONTEND=noninteractive dpkg --configure -a >>"$log" 2>&1 || status=$?
        stop_if_interrupted "$status"
    fi
    status=0
    as_root apt-get update -qq >>"$log" 2>&1 || status=$?
    stop_if_interrupted "$status"
    ((status == 0)) || say "some package lists could not be refreshed (see $log); trying with the others"
    status=0
    # A new machine may still be busy with its automatic updates, hence the wait for the lock.
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -qq -y --no-install-recommends \
        -o DPkg::Lock::Timeout=600 "$@" >>"$log" 2>&1 || status=$?
    stop_if_interrupted "$status"
    ((status == 0)) || fail_with "$log" "could not install $*" /var/cache/apt/archives /usr "$cache"
}

missing_packages() {
    local package
    for package in "${packages[@]}"; do
        [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || echo "$package"
    done
    command -v npm >/dev/null || echo npm
}

install_packages() {
    local missing=()
    mapfile -t missing < <(missing_packages)
    ((${#missing[@]} == 0)) || apt_install "${missing[@]}"
}

# The 32-bit Wine comes from Debian's i386 architecture, which is enabled only where the kernel runs i386 programs.
install_wine32() {
    [[ ! -x $wine_loader32 ]] || return 0
    if ! kernel_runs_i386; then
        say "not installing wine32: $(why_no_32_bit)"
        return 0
    fi
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        say "enabling Debian's i386 architecture for wine32"
        become_root
        "${sudo[@]}" dpkg --add-architecture i386
    fi
    apt_install wine32:i386
}

# Steps run in the background, each in a process group of its own, so that an interruption can end all that they
# started (make, the compilers, Wine), and does not leave them writing on into folders that the next run starts afresh.
# Ctrl-C on the terminal reaches this script alone, which ends them (interrupted, below).
declare -A step_groups=()
wine_step=''

# in_own_group COMMAND...: runs COMMAND in the background, in a process group of its own.
in_own_group() {
    set -m
    "$@" </dev/null 9>&- &
    set +m
    step_groups[$!]=1
}

# group_ended GROUP: waits until no process of the process group GROUP is left. A step's program that takes the
# signal and tidies up first (npm does) is waited for, for ten seconds, and then ended.
group_ended() {
    local tries=0
    while kill -0 -- "-$1" 2>/dev/null && ((tries < 120)); do
        ((++tries != 100)) || kill -KILL -- "-$1" 2>/dev/null || true
        sleep 0.1
    done
}

# settled PID...: waits for jobs of in_own_group that run at once, each with all that it started, and has the status of
# the first that failed, whose id is then in failed_job. Once one has failed, the others are ended: they are no longer
# needed, and the set-up says why the one failed once they are gone.
settled() {
    local pending=("$@") id status job
    failed_job=''
    while ((${#pending[@]})); do
        id=''
        for job in "${pending[@]}"; do job_runs "$job" || { id=$job && break; }; done
        if [[ -z $id ]]; then
            # A signal's trap, which ends the steps, runs once the pause that it came in has ended.
            sleep 0.1 || true
            continue
        fi
        wait "$id" && status=0 || status=$?
        group_ended "$id"
        unset 'step_groups[$id]'
        if ((status != 0)); then
            failed_job=$id
            end_steps
            return "$status"
        fi
        for job in "${!pending[@]}"; do [[ ${pending[job]} != "$id" ]] || unset 'pending[job]'; done
        pending=("${pending[@]}")
    done
}

# lock_holder: who holds the cache's lock, and since when, as that set-up wrote it in the lock's file: text to follow
# "waiting for another set-up to finish".
lock_holder() {
    local pid user since command
    IFS=$'\t' read -r pid user since command <"$cache/lock" 2>/dev/null || return 0
    [[ $pid =~ ^[0-9]+$ && $since =~ ^[0-9]+$ ]] || return 0
    printf ': %s, by %s (process %s), since %s' "\`$command\`" "$user" "$pid" "$(date -d "@$since" '+%F %T')"
    [[ -d /proc/$pid ]] || printf '; that process has ended, and what it started (apt, say) still holds the lock'
}

# end_steps: ends the steps under way, each with all that it started, the Wine of the prefix that one was making, the
# keep-alive of sudo's password and a wait for another set-up, and waits until they are gone: nothing of the set-up
# outlives it, nor writes on into folders that the next run starts afresh.
end_steps() {
    local group
    [[ -z ${waiting:-} ]] || kill -TERM "$waiting" 2>/dev/null || true
    for group in "${!step_groups[@]}"; do kill -TERM -- "-$group" 2>/dev/null || true; done
    [[ -z ${keep_alive:-} ]] || kill -TERM "$keep_alive" 2>/dev/null || true
    [[ -z $wine_step ]] || end_wine "$wine_step"
    for group in "${!step_groups[@]}"; do
        wait "$group" 2>/dev/null || true
        group_ended "$group"
    done
    step_groups=()
    [[ -z ${keep_alive:-} ]] || wait "$keep_alive" 2>/dev/null || true
    keep_alive=''
}

# on_exit: however this script ends, its steps end first.
on_exit() { end_steps; }

# interrupted SIGNAL: ends the steps under way, and then this script by the same signal, as the scripts and make that
# started it expect. A closing terminal sends a second SIGHUP, and the scripts that wait for this one pass theirs on:
# these may not cut the clean-up short, nor end what it runs (wineserver -k), so they are ignored from here on.
interrupted() {
    [[ -z ${ending:-} ]] || return 0
    ending=1
    trap '' INT TERM HUP
    on_exit
    trap - EXIT
    say "interrupted; what was finished is kept, and the same command goes on from there" 2>&"$said_to" || true
    end_by_signal "$1"
}

# step LOG FOLDER RECIPE [ARGUMENT...]: runs the recipe in FOLDER, with its output in LOG.
step() {
    exec >"$1" 2>&1
    cd "$2"
    "${@:3}"
}

# log_of STEP: the log of a step.
log_of() { echo "$cache/logs/${1//\//-}.log"; }

# begin STEP: makes the step's folder afresh, under a name that it takes only once it is complete.
begin() {
    local folder=$cache/$1
    say "preparing $1"
    if [[ -e $folder.partial ]]; then
        # The Wine of a prefix that an earlier run left half made may still be writing into it, for some seconds after
        # that run, and the prefix cannot be removed until it is gone.
        [[ $1 != wine/* ]] || end_wine "$folder.partial"
        rm -rf "$folder.partial"
    fi
    mkdir -p "$folder.partial"
}

# start STEP RECIPE [ARGUMENT...]: runs the recipe in the step's folder, as a job of its own (the shell ignores `set -e`
# in anything that stands left of `||`) in a process group of its own, with its output in the step's log.
start() {
    local folder=$cache/$1.partial
    [[ $1 != wine/* ]] || wine_step=$folder
    in_own_group step "$(log_of "$1")" "$folder" "${@:2}"
}

# finish STEP: gives the step's folder its name.
finish() {
    [[ $cache/$1.partial != "$wine_step" ]] || wine_step=''
    mv "$cache/$1.partial" "$cache/$1"
}

# take STEP RECIPE [ARGUMENT...]: unless the cache has the folder STEP, makes it with the recipe.
take() {
    local needs lists
    [[ ! -d $cache/$1 ]] || return 0
    read -r needs _ <<<"$(step_room "$1")"
    if [[ $1 == sources/* && ! -d $cache/apt/lists ]]; then
        read -r lists _ <<<"$(step_room apt)"
        needs=$((needs + lists))
    fi
    need_space "$cache" "$needs" "preparing $1" "or set OSTRIVAN_CACHE to a folder on another disk"
    begin "$1"
    start "$@"
    settled $! || fail_with "$(log_of "$1")" "could not prepare $1" "$cache"
    finish "$1"
}

# apt, pointed at a private source-package list so that the machine's own configuration stays as it is.
source_apt() {
    local tool=$1 apt=$cache/apt
    shift
    "$tool" -o Dir::Etc::sourcelist=/dev/null -o Dir::Etc::sourceparts="$apt/sources" \
        -o Dir::State::lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User="$(id -un)" "$@"
}

refresh_source_lists() {
    local file
    rm -rf "$cache/apt/sources"
    mkdir -p "$cache"/apt/{sources,lists/partial,cache/archives/partial}
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.{list,sources}; do
        grep -qs debian "$file" || continue
        sed -E '/^deb-src /d; s/^deb /deb-src /; s/^Types:.*/Types: deb-src/' "$file" \
            >"$cache/apt/sources/$(basename "$file")"
    done
    source_apt apt-get update || true # one unreachable list must not hide the others
}

# A listed version may have left the mirror already, so older ones are tried too.
fetch_source() {
    local package=$1 versions version
    refresh_source_lists
    versions=$(source_apt apt-cache showsrc --only-source "$package" | sed -n 's/^Version: //p' | sort -urV) || true
    [[ -n $versions ]] || die "apt lists no version of the source package $package: its source lists could not be" \
        "downloaded, or lack it (apt's first error says which)"
    for version in $versions; do
        if source_apt apt-get source --download-only --only-source "$package=$version"; then
            dpkg-source --no-check -x ./*"${version#*:}".dsc tree
            return
        fi
    done
    die "no version of the source package $package could be downloaded"
}

# The recipes below leave lib/ and include/ in the current folder, built with $cc and $cxx. What they compile names
# its sources relative to the cache, so that no builder's folder ends up in a shipped file (assertions keep the name).
relative=-ffile-prefix-map=$cache/=

archive() {
    mkdir -p lib include
    "${tools}ar" rcs "lib/lib$1.a" ./*.o
    rm ./*.o
}

build_jsoncpp() {
    local tree=$cache/sources/libjsoncpp/tree
    $cxx -std=c++20 -O2 -w "$relative" -I"$tree/include" -c "$tree"/src/lib_json/*.cpp
    archive jsoncpp
    cp -r "$tree/include/json" include/
}

build_sqlite() {
    mkdir work
    (cd work && "$cache/sources/sqlite3/tree/configure" && make sqlite3.c)
    $cc -O2 -w "$relative" -DSQLITE_OMIT_LOAD_EXTENSION -c work/sqlite3.c
    archive sqlite
    cp work/sqlite3.h include/
    rm -r work
}

build_tinyxml() {
    local tree=$cache/sources/tinyxml/tree
    $cxx -O2 -w "$relative" -DTIXML_USE_STL -I"$tree" -c "$tree"/tiny*.cpp
    archive tinyxml
    cp "$tree"/tiny*.h include/
}

# Only for the unpacker's stand-in and for the tests' packages.
build_minizip() {
    local tree=$cache/sources/zlib/tree
    $cc -O2 -w "$relative" -I"$tree" -c "$tree"/*.c "$tree"/contrib/minizip/{ioapi,iowin32,unzip,zip}.c
    archive minizip
    cp "$tree"/{zconf,zlib}.h "$tree"/contrib/minizip/{ioapi,iowin32,unzip,zip}.h include/
}

build_gtest() {
    local tree=/usr/src/googletest
    $cxx -std=c++20 -O1 -w "$relative" -I"$tree"/google{test,mock}{,/include} -c \
        "$tree"/googletest/src/gtest-all.cc "$tree"/googlemock/src/gmock{-all,_main}.cc
    archive gtest
    cp -r "$tree"/google{test,mock}/include/* include/
}

build_crypto() {
    local tree=$cache/sources/openssl/tree
    mkdir work lib
    if [[ $openssl_target == mingw ]]; then
        # Debian's position-independent form of the 32-bit assembly is ELF-only: build without that one patch.
        cp -a "$tree" source
        patch -R -p1 -d source --quiet <"$tree/debian/patches/pic.patch"
        tree=$PWD/source
    fi
    (
        cd work
        CC=${cc#"$tools"} "$tree/Configure" $openssl_target --cross-compile-prefix="$tools" \
            no-shared no-tests no-module no-engine no-dso
        make build_generated
        make -j"$parallel_jobs" libcrypto.a
    )
    cp work/libcrypto.a lib/
    cp -r "$tree/include" .
    cp work/include/openssl/*.h include/openssl/
    rm -rf work source
}

# The virtual machine in which the secure-erase tool meets a real kernel: Debian's own kernel, unpacked and never
# installed, and the first archive of its initramfs, with busybox and the drivers of the emulated disks in the order in
# which they load. The test adds the rest.
make_vm() {
    local package
    package=$(apt-cache depends linux-image-amd64 | sed -n 's/^ *Depends: \(linux-image-[0-9].*\)$/\1/p' | head -n 1)
    [[ -n $package ]] || die "apt knows no kernel package behind linux-image-amd64"
    apt-get download "$package" || { apt-get update -qq && apt-get download "$package"; }
    dpkg-deb --extract ./*.deb unpacked
    cp unpacked/boot/vmlinuz-* vmlinuz

    local modules=(unpacked/lib/modules/*/kernel) order=() module
    module_file() { find "${modules[0]}" -name "$1.ko"; }
    add_module() {
        local name=$1 dependency
        [[ " ${order[*]} " != *" $name "* ]] || return 0
        for dependency in $(objcopy -O binary --only-section=.modinfo "$(module_file "$name")" /dev/stdout |
            tr '\0' '\n' | sed -n 's/^depends=//p' | tr ',' ' '); do
            add_module "$dependency"
        done
        order+=("$name")
    }
    mkdir -p root/bin root/modules
    cp /bin/busybox root/bin/
    # crct10dif_generic serves crc-t10dif, which asks for it by name, not as a dependency.
    for module in crct10dif_generic nvme ahci ata_piix sd_mod; do add_module "$module"; done
    for module in "${order[@]}"; do cp "$(module_file "$module")" root/modules/; done
    printf '%s\n' "${order[@]}" >root/modules/order
    (cd root && find . | cpio --create --format=newc --quiet) >base.cpio
    rm -rf unpacked root ./*.deb
}

fetch_node_packages() {
    cp "$root"/napi_modules/package{,-lock}.json .
    npm ci --force --ignore-scripts --no-audit --no-fund # --force: the Node.js in there is for Windows
}

# A library whose recipe changed is built into a folder of a new name, since checkouts from before still use the old
# one. The names are those of cmake/library_folders.txt, where the build looks for the libraries: PRESET/LIBRARY FOLDER.
declare -A library_folder=()
while read -r library folder; do library_folder[$library]=$folder; done <"$root/cmake/library_folders.txt"
declare -A source_package=([jsoncpp]=libjsoncpp [sqlite]=sqlite3 [crypto]=openssl [tinyxml]=tinyxml [minizip]=zlib)

# build_library PRESET LIBRARY: builds LIBRARY with PRESET's compilers.
build_library() {
    local tools='' cc=gcc cxx=g++ openssl_target=''
    case $1 in
    win32 | win32test) tools=i686-w64-mingw32- openssl_target=mingw ;;
    win64) tools=x86_64-w64-mingw32- openssl_target=mingw64 ;;
    linux) openssl_target=linux-$(uname -m) ;;
    linux32) cxx='g++ -m32' ;;
    esac
    [[ -z $tools ]] || cc=${tools}gcc-posix cxx=${tools}g++-posix
    "build_$2"
}

# steps_of PRESET: the steps that set up PRESET, in the order in which they are taken, one a line: how it runs (alone,
# or with the one before it), its name, which is its folder in the cache and its row of the step table, and its recipe.
steps_of() {
    local preset=$1 libraries=() library package
    case $preset in
    wine)
        echo "alone wine/${wine_template##*/} make_wine_template 64"
        [[ -n $(why_no_32_bit) ]] || echo "alone wine/${wine_template32##*/} make_wine_template 32"
        return
        ;;
    win32) libraries=(jsoncpp sqlite crypto) ;;
    # The tested 32-bit build links the very libraries that ship, and adds what only the tests need.
    win32test)
        [[ -z $(why_no_32_bit) ]] || return 0 # scripts/configure.sh says why
        steps_of win32
        libraries=(minizip gtest)
        ;;
    win64) libraries=(jsoncpp sqlite crypto minizip gtest) ;;
    linux) libraries=(tinyxml crypto gtest) ;;
    linux32) libraries=(tinyxml) ;;
    *) die "unknown preset '$preset'" ;;
    esac
    [[ $preset != win* ]] ||
        echo "alone node/$(sha256sum <"$root/napi_modules/package-lock.json" | cut -c1-12) fetch_node_packages"
    for library in "${libraries[@]}"; do
        package=${source_package[$library]:-}
        [[ -z $package ]] || echo "alone sources/$package fetch_source $package"
    done
    # The libraries build at once.
    local how=alone
    for library in "${libraries[@]}"; do
        echo "$how $preset/${library_folder[$preset/$library]:-$library} build_library $preset $library"
        how=with
    done
    [[ $preset != win64 && $preset != win32test ]] || steps_of wine
    [[ $preset != linux32 ]] || echo "alone vm make_vm"
}

# plan PRESET...: the steps of the PRESETS that the cache lacks, each once; of steps that run at once, the first that
# the cache lacks starts them.
plan() {
    local preset started='' how name recipe
    for preset in "$@"; do steps_of "$preset"; done | awk '!seen[$2]++' | while read -r how name recipe; do
        [[ $how == with ]] || started=''
        [[ ! -d $cache/$name ]] || continue
        how=with
        [[ -n $started ]] || how=alone started=1
        echo "$how $name $recipe"
    done
}

# set_up PRESET...: takes the steps that the PRESETS lack, those that run at once together.
set_up() {
    local how name recipe batch=() steps
    # Steps that run at once start together, once all of them are known: the plan is read first.
    steps=$(plan "$@")
    while read -r how name recipe; do
        [[ -n $name ]] || continue
        if [[ $how == with ]]; then
            batch+=("$name $recipe")
            continue
        fi
        ((${#batch[@]} == 0)) || take_batch "${batch[@]}"
        batch=("$name $recipe")
    done <<<"$steps"
    ((${#batch[@]} == 0)) || take_batch "${batch[@]}"
}

# take_batch "STEP RECIPE"...: takes one step alone, or several at once.
take_batch() {
    local name recipe
    if (($# > 1)); then
        take_together "$@"
        return
    fi
    read -r name recipe <<<"$1"
    # shellcheck disable=SC2086 # the recipe and its arguments, words of this script's own
    take "$name" $recipe
}

# take_together "STEP RECIPE"...: takes these steps at once, once their disk has the room for all of them together.
take_together() {
    local entry name recipe needs all=0 names=() jobs=() listed
    declare -A step_of=()
    for entry in "$@"; do
        read -r needs _ <<<"$(step_room "${entry%% *}")"
        all=$((all + needs))
        names+=("${entry%% *}")
    done
    listed=$(printf '%s, ' "${names[@]:0:$# - 1}")
    need_space "$cache" "$all" "preparing ${listed%, } and ${names[-1]} at once" \
        "or set OSTRIVAN_CACHE to a folder on another disk"
    for entry in "$@"; do
        read -r name recipe <<<"$entry"
        begin "$name"
        # shellcheck disable=SC2086 # the recipe and its arguments, words of this script's own
        start "$name" $recipe
        jobs+=($!)
        step_of[$!]=$name
    done
    if ! settled "${jobs[@]}"; then
        name=${step_of[$failed_job]}
        fail_with "$(log_of "$name")" "could not prepare $name" "$cache"
    fi
    for name in "${names[@]}"; do finish "$name"; done
}

# make_wine_template WIDTH: the Wine prefix of a width, win64 or win32, made by that width's loader.
make_wine_template() {
    local loader=$wine_loader64 architecture=win64
    [[ $1 == 64 ]] || loader=$wine_loader32 architecture=win32
    export WINEPREFIX=$PWD WINEARCH=$architecture
    "${wine_start[@]}" "$loader" wineboot --init
    "${wine_start[@]}" "$loader" winecfg -v win10
    wineserver -w
    echo disable >.update-timestamp
    # Nothing that runs in a clone can reach the host's files: no drive Z:, no links into the home folder.
    find dosdevices drive_c/users -type l ! -name c: -printf '%p\0' | while IFS= read -rd '' link; do
        rm "$link"
        [[ $link == dosdevices/* ]] || mkdir "$link"
    done
}

# The steps that the presets of this run (OSTRIVAN_PRESETS, which scripts/configure.sh and the Makefile set) have still
# to take, as steps_to_come names them: the packages, the cache's folders that they lack, in the order in which they
# are made, and the build of each preset after its steps.
list_steps() {
    local preset how name recipe needs keeps folder presets
    read -ra presets <<<"${OSTRIVAN_PRESETS:-${run_presets[*]}}"
    [[ -z $(missing_packages) ]] || list_step alone packages
    for preset in "${presets[@]}"; do
        plan "$preset" | while read -r how name recipe; do
            [[ $name != sources/* || -d $cache/apt/lists ]] || list_step alone apt
            list_step "$how" "$name"
        done
        [[ -n ${OSTRIVAN_PRESETS:-} && $preset != wine ]] || continue
        [[ $preset != win32test || -z $(why_no_32_bit) ]] || continue
        list_step alone "$(build_step "$preset")" "$(build_room "$preset")"
    done | awk -F '\t' '!seen[$4]++'
}
list_step() { # list_step HOW STEP [NEEDS]: a line of steps_to_come
    local needs keeps folder
    read -r needs keeps folder <<<"$(step_room "$2")"
    # What a build folder holds already counts towards its room.
    [[ -z ${3:-} ]] || needs=$3 keeps=$3
    printf '%s\t%s\t%s\t%s\t%s\n' "$needs" "$keeps" "$folder" "$2" "${1/alone/}"
}
if [[ ${1:-} == --steps ]]; then
    list_steps
    exit
fi

for preset in "$@"; do
    [[ " win32 win64 win32test linux linux32 wine " == *" $preset "* ]] || die "unknown preset '$preset'"
done
command -v apt-get >/dev/null || die "the build sets itself up through apt: use Debian 12"
refuse_others "$cache" "$cache/logs" "$cache/lock" "$cache/wine"
make_folder "$cache/logs"
# A trap runs with the redirections of the command that it cut short (into a log, say): what it says goes where this
# script's own errors go.
exec {said_to}>&2
trap on_exit EXIT
trap 'interrupted INT' INT
trap 'interrupted TERM' TERM
trap 'interrupted HUP' HUP
# One set-up at a time works in a cache, whichever checkout it runs for. The one that holds the lock names itself in
# the lock's file, for those that wait for it; it is waited for in the background, since a signal cuts short only the
# shell's own wait, and the set-up then stops like every other step.
exec 9>>"$cache/lock"
hand_over "$cache/lock"
if ! flock -n 9; then
    say "waiting for another set-up to finish$(lock_holder)"
    flock 9 &
    waiting=$!
    wait "$waiting"
    waiting=''
fi
printf '%s\t%s\t%s\t%s\n' $$ "$(id -un)" "$(date +%s)" "$user_command" >"$cache/lock"
remove_ended_runs

# Every preset gets the whole Wine, 32-bit half included, so that the set of Wine packages (and the templates named
# after it) is the same whichever preset comes first. Only the templates are asked for by programs that run.
if [[ $* != wine ]]; then
    install_packages
    install_wine32
    find_wine
fi
set_up "$@"
