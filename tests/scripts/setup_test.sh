#!/usr/bin/env bash
# The set-up as a new machine meets it: no Wine, no packages that dpkg knows of, an empty cache, no network. Stand-ins on
# PATH play apt-get, dpkg and dpkg-query over a package list of their own, and Wine's loaders make and run prefixes that
# are only folders, so nothing here installs, downloads or starts anything real.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
failures=0 passes=0 machines=() host_path=$PATH
unset OSTRIVAN_PRESETS OSTRIVAN_COMMAND OSTRIVAN_BUILD # of the make target that runs this test
trap 'rm -rf "${machines[@]}"' EXIT

check() { # check DESCRIPTION COMMAND...
    local description=$1
    shift
    if "$@"; then
        passes=$((passes + 1))
    else
        failures=$((failures + 1))
        printf 'FAILED: %s\n' "$description"
    fi
}

# alive PID: whether the process runs still (not ended, nor a zombie).
alive() { grep -qs '^State:[[:space:]]*[^Z[:space:]]' "/proc/$1/status"; }
within() { # within SECONDS COMMAND...: whether COMMAND succeeds before SECONDS have passed
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < end)) || return 1
        sleep 0.1
    done
}
# session_left SESSION: the processes of SESSION that still run.
session_left() {
    local stat fields
    for stat in /proc/[0-9]*/stat; do
        stat=$(cat "$stat" 2>/dev/null) || continue
        read -ra fields <<<"${stat##*) }"
        [[ ${fields[3]} != "$1" || ${fields[0]} == Z ]] || echo "${stat%% (*}"
    done
}
# server_of PREFIX: the process id of the stand-in Wine of PREFIX.
server_of() { cat "$FAKE_STATE/servers/$(realpath -m "$1" | sha256sum | cut -c1-12)"; }

# A Windows program's headers, enough for the width to be read off: MZ, the PE header's place, PE, the machine.
windows_program() { # windows_program FILE MACHINE_BYTES
    { printf 'MZ' && head -c 58 /dev/zero && printf '\100\0\0\0PE\0\0' && printf "$2"; } >"$1"
}

# new_machine: a fresh fake machine in $machine, with the scripts' environment pointing at it.
new_machine() {
    # Everything below writes under $machine: without it, the stand-ins would replace the host's own tools.
    machine=$(mktemp -d) && [[ -d $machine ]] || { echo "no temporary folder for a machine" >&2 && exit 1; }
    machines+=("$machine")
    mkdir -p "$machine"/{bin,state,wine}
    : >"$machine/state/installed"
    : >"$machine/state/architectures"
    : >"$machine/state/apt.log"
    export OSTRIVAN_CACHE=$machine/cache OSTRIVAN_WINE_FOLDER=$machine/wine FAKE_STATE=$machine/state
    # The stand-ins of an earlier machine, such as its make, are not on this one's PATH.
    export PATH=$machine/bin:$host_path

    # dpkg-query -W -f FORMAT PATTERN...: fails, as the real one does, for a pattern that matches no package.
    cat >"$machine/bin/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
[[ $1 == -W && $2 == -f ]] || exit 2
format=$3 status=0
shift 3
for pattern in "$@"; do
    found=
    while read -r name version; do
        [[ $name == $pattern ]] || continue
        found=1
        line=${format//'${db:Status-Status}'/installed}
        line=${line//'${binary:Package}'/$name}
        printf "${line//'${Version}'/$version}"
    done <"$FAKE_STATE/installed"
    [[ -n $found ]] || { echo "dpkg-query: no packages found matching $pattern" >&2; status=1; }
done
exit $status
FAKE
    # dpkg --audit names the packages that an interrupted install left half installed ($FAKE_STATE/audit), and
    # dpkg --configure -a finishes them.
    cat >"$machine/bin/dpkg" <<'FAKE'
#!/usr/bin/env bash
case $1 in
--print-foreign-architectures) cat "$FAKE_STATE/architectures" ;;
--add-architecture) [[ -z ${FAKE_FAIL_ARCHITECTURE:-} ]] || exit 2; echo "$2" >>"$FAKE_STATE/architectures" ;;
--audit) cat "$FAKE_STATE/audit" 2>/dev/null ;;
--configure) echo "configure $2" >>"$FAKE_STATE/apt.log" && rm -f "$FAKE_STATE/audit" ;;
*) exit 2 ;;
esac
FAKE
    # apt-get install [OPTION...] PACKAGE...: installs each package as version 1; Wine's brings its loader. With
    # FAKE_APT_FAILS, it fails as on a full disk, saying why on its standard error. apt-get update passes; with
    # FAKE_OFFLINE it can download no list, and says so as apt does, without failing. The set-up's own lists of source
    # packages come as options before the command. FAKE_APT_INTERRUPTED=COMMAND plays Ctrl-C in that command, on the
    # terminal that apt runs on: its foreground process group gets SIGINT, which is the set-up's where apt runs on the
    # user's terminal, and apt's alone where sudo gives it a terminal of its own. apt dies of it while it updates the
    # lists; in its dpkg run, as the real one does, it takes the signal, finishes the run and ends with status 0.
    cat >"$machine/bin/apt-get" <<'FAKE'
#!/usr/bin/env bash
while [[ ${1:-} == -o ]]; do shift 2; done
if [[ ${FAKE_APT_INTERRUPTED:-} == "$1" ]]; then
    if [[ $1 == install ]]; then
        trap ': >"$FAKE_STATE/apt_took_sigint"' INT
        kill -INT 0
    else
        trap - INT
        kill -INT 0
        sleep 5
    fi
fi
if [[ $1 == update ]]; then
    [[ -n ${FAKE_OFFLINE:-} ]] || exit 0
    printf 'Err:1 http://mirror.invalid/debian bookworm InRelease\n  Temporary failure resolving %s\n' "'mirror.invalid'"
    echo "W: Failed to fetch http://mirror.invalid/debian/dists/bookworm/InRelease  Temporary failure resolving" \
        "'mirror.invalid'" >&2
    exit 0
fi
[[ $1 == install ]] || exit 2
if [[ -n ${FAKE_APT_FAILS:-} ]]; then
    echo "E: You don't have enough free space in /var/cache/apt/archives/." >&2
    exit 100
fi
shift
packages=()
while (($#)); do
    case $1 in
    -o) shift ;;
    -*) ;;
    *) packages+=("$1") ;;
    esac
    shift
done
echo "install ${packages[*]}" >>"$FAKE_STATE/apt.log"
for package in "${packages[@]}"; do
    echo "$package 1" >>"$FAKE_STATE/installed"
    case $package in
    wine64) loader=wine64 ;;
    wine32:i386) loader=wine ;;
    *) continue ;;
    esac
    cp "$FAKE_STATE/../bin/fake-wine-loader" "$OSTRIVAN_WINE_FOLDER/$loader"
done
FAKE
    # apt-cache showsrc, where no list of source packages could be downloaded.
    printf '#!/bin/sh\necho "E: You must put some '"'deb-src'"' URIs in your sources.list" >&2\nexit 100\n' \
        >"$machine/bin/apt-cache"
    # A loader: `wineboot --init` makes a prefix of $WINEARCH, anything else runs a program and says in which prefix.
    # With FAKE_DISK_FILLS, wineboot fills the disk and fails without a word, as Wine does on a full disk. With
    # FAKE_WINEBOOT_HANGS, it starts Wine's programs in the prefix, notes its process id and works on for a minute; so
    # does a program with FAKE_PROGRAM_HANGS, which the prefix's wineserver knows, as the real one knows its clients.
    cat >"$machine/bin/fake-wine-loader" <<'FAKE'
#!/usr/bin/env bash
case $1 in
wineboot)
    [[ -z ${FAKE_DISK_FILLS:-} ]] || { echo 20 >"$FAKE_STATE/free_mb" && exit 1; }
    echo "$WINEARCH" >"$WINEPREFIX/architecture"
    echo boot >>"$FAKE_STATE/wineboots"
    touch "$WINEPREFIX"/{system,user,userdef}.reg
    mkdir -p "$WINEPREFIX/dosdevices" "$WINEPREFIX/drive_c/users"
    if [[ -n ${FAKE_WINEBOOT_HANGS:-} ]]; then
        fake-wine-linger "$WINEPREFIX" 60
        echo $$ >"$FAKE_STATE/wineboot"
        exec sleep 60
    fi
    ln -s ../drive_c "$WINEPREFIX/dosdevices/c:"
    ln -s / "$WINEPREFIX/dosdevices/z:"
    ;;
winecfg) ;;
*)
    echo "ran $1 in a $(cat "$WINEPREFIX/architecture") prefix"
    if [[ -n ${FAKE_PROGRAM_HANGS:-} ]]; then
        fake-wine-linger "$WINEPREFIX" 60
        echo $$ >>"$FAKE_STATE/servers/$(realpath -m "$WINEPREFIX" | sha256sum | cut -c1-12).clients"
        echo $$ >"$FAKE_STATE/program"
        exec sleep 60
    fi
    ;;
esac
FAKE
    # fake-wine-linger PREFIX SECONDS: Wine's programs in PREFIX, which go on writing into it for SECONDS, or until its
    # wineserver is ended, after the program that started them has ended. Like the real wineserver, they leave the
    # session and process group of the program. Where the prefix is removed under them, they say so in
    # $FAKE_STATE/removed_under_wine: the real ones would have made its removal fail.
    cat >"$machine/bin/fake-wine-linger" <<'FAKE'
#!/usr/bin/env bash
server=$FAKE_STATE/servers/$(realpath -m "$1" | sha256sum | cut -c1-12)
mkdir -p "${server%/*}"
setsid bash -c 'cd "$1/drive_c" && end=$((SECONDS + $2)) && while ((SECONDS < end)); do
    [[ $(stat -c %h .) != 0 ]] || { echo "$1" >>"$FAKE_STATE/removed_under_wine" && exit; }
    : >"log.$RANDOM"; sleep 0.05; done' - "$1" "$2" </dev/null >/dev/null 2>&1 &
echo $! >"$server"
FAKE
    # wineserver -k and -w end, and wait for the end of, the Wine of $WINEPREFIX, if one runs there, with its clients.
    # With FAKE_WINESERVER_HOLDS, -k says that it has begun ($FAKE_STATE/holding), and ends nothing until the test has
    # sent what is to come meanwhile ($FAKE_STATE/release).
    cat >"$machine/bin/wineserver" <<'FAKE'
#!/usr/bin/env bash
echo "$1 $WINEPREFIX" >>"$FAKE_STATE/wineserver.log"
if [[ $1 == -k && -n ${FAKE_WINESERVER_HOLDS:-} ]]; then
    : >"$FAKE_STATE/holding"
    for ((tries = 0; tries < 600; tries++)); do [[ ! -e $FAKE_STATE/release ]] || break; sleep 0.05; done
fi
server=$FAKE_STATE/servers/$(realpath -m "$WINEPREFIX" | sha256sum | cut -c1-12)
[[ -f $server ]] || exit 0
processes=$(cat "$server" "$server.clients" 2>/dev/null)
case $1 in
-k) kill $processes 2>/dev/null ;;
-w)
    for process in $processes; do
        while grep -qs '^State:[[:space:]]*[^Z[:space:]]' "/proc/$process/status"; do sleep 0.05; done
    done
    ;;
esac
exit 0
FAKE
    # Wine as a new machine has it: none. These stand in for a Wine of the host, which the set-up must never start.
    printf '#!/bin/sh\necho "$0: not installed" >&2\nexit 127\n' | tee "$machine/bin/wine" >"$machine/bin/wine64"
    printf '#!/bin/sh\necho "npm: no network here" >&2\nexit 1\n' >"$machine/bin/npm"
    # df -Pm FOLDER: where $FAKE_STATE/free_mb is, every disk has that many MB left.
    cat >"$machine/bin/df" <<'FAKE'
#!/usr/bin/env bash
[[ -f $FAKE_STATE/free_mb ]] || PATH=$(getconf PATH) exec df "$@"
printf 'Filesystem 1048576-blocks Used Available Capacity Mounted on\nfake 100000 99000 %s 99%% /\n' \
    "$(cat "$FAKE_STATE/free_mb")"
FAKE
    # sudo, of a user who may run anything. With FAKE_SUDO_ASKS it asks for the password, on the terminal, as sudo does,
    # and with FAKE_SUDO_WRONG is given three wrong ones. As Debian's sudo does (`use_pty`), it runs the command on a
    # terminal of its own, in a session of its own, which Ctrl-C on the user's terminal reaches instead of the user's
    # processes; it passes on the TERM and HUP that it gets, and ends as the command ended, by its signal too.
    cat >"$machine/bin/sudo" <<'FAKE'
#!/usr/bin/env bash
if [[ -n ${FAKE_SUDO_ASKS:-} ]]; then
    [[ $1 != -n ]] || exit 1
    { : </dev/tty; } 2>/dev/null || {
        echo "sudo: a terminal is required to read the password; either use the -S option to read from standard" \
            "input or configure an askpass helper" >&2
        exit 1
    }
    echo asked >>"$FAKE_STATE/passwords"
    if [[ -n ${FAKE_SUDO_WRONG:-} ]]; then
        printf 'Sorry, try again.\nSorry, try again.\n' >/dev/tty
        echo "sudo: 3 incorrect password attempts" >&2
        exit 1
    fi
fi
[[ $1 != -n ]] || shift
exec perl -MPOSIX -MConfig -e '
    my $command = fork() // die "fork: $!";
    if ($command == 0) {
        POSIX::setsid();
        $SIG{$_} = "DEFAULT" for qw(INT TERM HUP);
        exec @ARGV or exit 127;
    }
    $SIG{$_} = sub { kill $_[0] => $command } for qw(TERM HUP);
    my $ended;
    do { $ended = waitpid($command, 0) } until $ended == $command;
    my $status = $?;
    exit($status >> 8) unless $status & 127;
    my $signal = (split " ", $Config{sig_name})[$status & 127];
    $SIG{$signal} = "DEFAULT";
    kill $signal => $$;
    sleep 1;
    exit(128 + ($status & 127));' "$@"
FAKE
    # cmake --preset PRESET -DOSTRIVAN_CACHE:PATH=CACHE: a build folder configured with that cache.
    cat >"$machine/bin/cmake" <<'FAKE'
#!/usr/bin/env bash
echo "$*" >>"$FAKE_STATE/cmake.log"
[[ $1 == --preset ]] || exit 2
mkdir -p "build/$2" && : >"build/$2/build.ninja"
for argument in "$@"; do
    [[ $argument != -DOSTRIVAN_CACHE:PATH=* ]] || echo "OSTRIVAN_CACHE:PATH=${argument#*=}" >"build/$2/CMakeCache.txt"
done
FAKE
    chmod +x "$machine"/bin/*

    mkdir "$machine/programs"
    windows_program "$machine/programs/x64.exe" '\144\206'
    windows_program "$machine/programs/x86.exe" '\114\001'
}

ran() { # ran PROGRAM: what the fake loader said, through scripts/wine-run.sh
    "$root/scripts/wine-run.sh" "$machine/programs" "$machine/programs/$1" 2>"$machine/stderr"
}

templates_made() { cat "$machine/state/wineboots" 2>/dev/null | wc -l; }

# made_but [FOLDER...]: the 64-bit preset's libraries, their sources and its Node.js packages, which need the network,
# stand in as made already, all but these FOLDERS of the cache.
lock_digest=$(sha256sum <"$root/napi_modules/package-lock.json" | cut -c1-12)
made_but() {
    local folder
    mkdir -p "$OSTRIVAN_CACHE"/{node/"$lock_digest",sources/{libjsoncpp,sqlite3,openssl,zlib}}
    mkdir -p "$OSTRIVAN_CACHE"/win64/{jsoncpp,sqlite,crypto,minizip,gtest}
    for folder in "$@"; do rmdir "$OSTRIVAN_CACHE/$folder"; done
}

# copy_checkout [OWNER]: a checkout of the scripts and the Makefile alone in $checkout, for what makes folders in it.
copy_checkout() {
    checkout=$machine/checkout
    mkdir -p "$checkout"/{cmake,napi_modules}
    cp -r "$root/scripts" "$root/Makefile" "$checkout/"
    cp "$root/cmake/library_folders.txt" "$checkout/cmake/"
    cp "$root/napi_modules/package-lock.json" "$checkout/napi_modules/"
    [[ -z ${1:-} ]] || chown -R "$1:" "$checkout"
    chmod 755 "$machine"
}
as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)

# A new machine: sourcing the scripts' common part works before any Wine is there, and says nothing. The scripts source
# it under `set -e`, which the shell would ignore in the sourced file if `&&` followed.
new_machine
output=$(bash -c "set -euo pipefail; source '$root/scripts/common.sh'; echo sourced" 2>&1)
check "common.sh can be sourced where dpkg-query finds no package (it said: $output)" [ "$output" = sourced ]

# What .ci/run does first: the packages, the whole Wine among them, in one run.
setup_output=$("$root/scripts/setup.sh" 2>&1)
check "the set-up of a new machine passes (it said: $setup_output)" [ $? -eq 0 ]
check "the set-up installs the build's packages" grep -q '^install .*build-essential' "$machine/state/apt.log"
runs_i386=$(bash -c "source '$root/scripts/common.sh' && kernel_runs_i386 && echo yes")
templates=1 # one for each width that runs here
[[ $runs_i386 != yes ]] || templates=2
if [[ $runs_i386 == yes ]]; then
    check "the set-up installs the 32-bit Wine in the same run" grep -qx 'install wine32:i386' "$machine/state/apt.log"
    check "the set-up enables the i386 architecture" grep -qx i386 "$machine/state/architectures"
fi

# Programs then find templates of the installed Wine, each made once, of the width that its name says.
check "a 64-bit program runs in a 64-bit prefix" [ "$(ran x64.exe)" = 'ran C:\Ostrivan\x64.exe in a win64 prefix' ]
check "a second 64-bit program runs without a new template" [ "$(ran x64.exe)" = 'ran C:\Ostrivan\x64.exe in a win64 prefix' ]
if [[ $runs_i386 == yes ]]; then
    check "a 32-bit program runs in a 32-bit prefix" [ "$(ran x86.exe)" = 'ran C:\Ostrivan\x86.exe in a win32 prefix' ]
    check "a 32-bit program runs in a 64-bit prefix when asked to" \
        [ "$(OSTRIVAN_WOW64=1 ran x86.exe)" = 'ran C:\Ostrivan\x86.exe in a win64 prefix' ]
fi
check "each template is made once" [ "$(templates_made)" -eq $templates ]
check "no template can reach the host's root" [ -z "$(find "$OSTRIVAN_CACHE/wine" -name 'z:')" ]

# An upgrade of Wine after set-up: the next program gets a template of the new Wine, not an error.
sed -i 's/^wine64 1$/wine64 2/' "$machine/state/installed"
check "a program after a Wine upgrade runs" [ "$(ran x64.exe)" = 'ran C:\Ostrivan\x64.exe in a win64 prefix' ]

# A run ends its Wine and removes its folder however it ends: a closed terminal (SIGHUP to its process group), Ctrl-C
# (SIGINT to it) or a kill of it alone, and whatever comes while it does (the closing terminal's second SIGHUP, what
# make passes on). It ends by the first signal. Its program hangs, and runs on until its Wine is ended.
runs() { find "$OSTRIVAN_CACHE/wine" -mindepth 1 -maxdepth 1 -name 'run.*'; }
hanging_run() { # hanging_run: starts a run of a program that hangs, in a session of its own, as $run_pid
    rm -f "$FAKE_STATE/program"
    # With Ctrl-C's signal as a terminal leaves it, not ignored as in a background job.
    FAKE_PROGRAM_HANGS=1 setsid perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV or die' "$root/scripts/wine-run.sh" \
        "$machine/programs" "$machine/programs/x64.exe" >"$machine/output" 2>&1 &
    run_pid=$!
    within 30 [ -s "$FAKE_STATE/program" ] || echo "the program never started" >>"$machine/output"
    program=$(cat "$FAKE_STATE/program")
    run_folder=$(readlink "/proc/$program/cwd")
    run_folder=${run_folder%/prefix/drive_c/Ostrivan}
}
for way in "HUP group" "INT group" "TERM alone"; do
    read -r signal whom <<<"$way"
    rm -f "$FAKE_STATE"/{holding,release}
    export FAKE_WINESERVER_HOLDS=1
    hanging_run
    if [[ $whom == group ]]; then kill "-$signal" -- "-$run_pid"; else kill "-$signal" "$run_pid"; fi
    within 30 [ -e "$FAKE_STATE/holding" ] || echo "the run never ended its Wine" >>"$machine/output"
    for more in HUP HUP INT TERM; do kill "-$more" -- "-$run_pid"; done
    : >"$FAKE_STATE/release"
    within 30 eval '! alive $run_pid' || kill -KILL -- "-$run_pid"
    wait "$run_pid" 2>/dev/null
    status=$?
    unset FAKE_WINESERVER_HOLDS
    check "a run ended by SIG$signal ($whom) ends by it (it said: $(cat "$machine/output"))" \
        [ $status -eq $((128 + $(kill -l "$signal"))) ]
    check "and, whatever comes meanwhile, first ends its Wine and its program" eval '! alive "$program" && \
        ! alive "$(server_of "$run_folder/prefix")" && [ -z "$(session_left "$run_pid")" ]'
    check "and removes its folder: $(runs)" [ -n "$run_folder" -a -z "$(runs)" ]
done 2>/dev/null # the shell would say of each run that a signal ended it

# A run that is killed outright (SIGKILL) can do neither: the set-up ends the Wine of each run that has ended, and
# removes its folder, and keeps those of the runs that live. A folder of a run of the scripts before, which holds no
# lock, goes once it is old and no process works in it any longer.
hanging_run
killed_program=$program killed_folder=$run_folder
kill -KILL "$run_pid"
wait "$run_pid" 2>/dev/null
hanging_run
legacy=$OSTRIVAN_CACHE/wine/run.before
mkdir -p "$legacy"{1,2,3}/prefix
(cd "$legacy"2/prefix && exec sleep 60) &
worker=$!
touch -d '-2 days' "$legacy"{1,2}
output=$("$root/scripts/setup.sh" wine 2>&1)
check "after a run that was killed, the set-up passes (it said: $output)" [ $? -eq 0 ]
check "and ends its Wine and its program" \
    eval '! alive "$killed_program" && ! alive "$(server_of "$killed_folder/prefix")"'
check "then removes its folder" [ -n "$killed_folder" -a ! -e "$killed_folder" ]
check "and keeps the folder and the Wine of a run that lives" \
    [ -d "$run_folder/prefix" -a "$(cat "$FAKE_STATE/program")" = "$program" ] && alive "$program"
check "of the folders before, the old one that nobody works in goes" \
    [ ! -e "$legacy"1 -a -d "$legacy"2 -a -d "$legacy"3 ]
kill "$worker"
kill -TERM "$run_pid"
wait "$run_pid" 2>/dev/null
rm -rf "$legacy"{2,3}
check "the run that lived ends as any other: $(runs)" [ -z "$(runs)" ] && ! alive "$program"

# What `make demo` does first on a new machine: one run of the 64-bit preset installs Wine, then makes the templates
# that its programs use, named after Wine as installed.
new_machine
made_but
setup_output=$("$root/scripts/setup.sh" win64 2>&1)
check "the 64-bit preset is set up on a new machine (it said: $setup_output)" [ $? -eq 0 ]
check "the set-up makes a template for each width" [ "$(templates_made)" -eq $templates ]
check "a 64-bit program runs after it" [ "$(ran x64.exe)" = 'ran C:\Ostrivan\x64.exe in a win64 prefix' ]
[[ $runs_i386 != yes ]] || ran x86.exe >/dev/null
check "programs use the templates that the set-up made" [ "$(templates_made)" -eq $templates ]

# A failure anywhere says what failed and where, even one that only `set -e` notices.
new_machine
failed_output=$(FAKE_FAIL_ARCHITECTURE=1 "$root/scripts/setup.sh" 2>&1)
status=$?
if [[ $runs_i386 == yes ]]; then
    check "a failed step fails the set-up" [ $status -ne 0 ]
    check "a failed step is named with its place, as it ran (it said: $failed_output)" \
        grep -q '^error: \(sudo \)\?dpkg --add-architecture i386 failed with status 2 (scripts/setup.sh, line [0-9]*)' \
        <<<"$failed_output"
fi

# A full disk is named before a step that needs more room than it has, and again when it fills during a step, which
# then may not even write its log. Once there is room, the same command passes. A build checks its folder's disk too.
new_machine
made_but
echo 200 >"$machine/state/free_mb"
output=$("$root/scripts/setup.sh" win64 2>&1)
check "a step that needs more room than the disk has fails before it starts" [ $? -ne 0 -a "$(templates_made)" -eq 0 ]
check "it says how much room it needs, and where (it said: $output)" grep -Eq "^error: preparing \
wine/template-[0-9a-f]+ needs about 1.4 GB free on the disk of $OSTRIVAN_CACHE, which has 200 MB(;| ).*: free about \
[0-9.]+ GB there" <<<"$output"
rm "$machine/state/free_mb"
output=$(FAKE_DISK_FILLS=1 "$root/scripts/setup.sh" win64 2>&1)
check "a step that fills the disk says so (it said: $output)" grep -Eq "^error: could not prepare \
wine/template-[0-9a-f]+: no space is left on the disk of $OSTRIVAN_CACHE \(20 MB free\)" <<<"$output"
rm "$machine/state/free_mb"
output=$("$root/scripts/setup.sh" win64 2>&1)
check "once there is room, the same command passes (it said: $output)" \
    [ $? -eq 0 -a "$(templates_made)" -eq $templates ]
copy_checkout
echo 200 >"$machine/state/free_mb"
output=$("$checkout/scripts/configure.sh" win64 2>&1)
check "a build that needs more room than its folder's disk has is not started (it said: $output)" grep -Eq "^error: \
building win64 needs about [0-9]+ MB free on the disk of $checkout/build, which has 200 MB" <<<"$output"

# One refusal names the room that all the steps that the run has still to take on that disk need, as well as the next
# one's, so that freeing it once is enough. Here they are, as MB to make and MB kept: the templates (1350 and 1270; the
# 32-bit one 650 and 590, where it is made), the 64-bit build (600), and for linux32 the lists of source packages (60
# and 55), a source package (6 and 5), a library (3 and 2), the virtual machine (550 and 15) and a build (11). They
# need the most while the virtual machine is made: 2.5 GB, or 3.1 GB with the 32-bit template. A failure through make
# is said once.
new_machine
made_but
copy_checkout
echo 150 >"$machine/state/free_mb"
steps=7 total="2.5 GB" lacking="2.3 GB"
[[ $runs_i386 != yes ]] || steps=8 total="3.1 GB" lacking="2.9 GB"
output=$(cd "$checkout" && OSTRIVAN_PRESETS="win64 linux32" scripts/setup.sh win64 2>&1)
check "a refusal names the room that the steps to come need together (it said: $output)" grep -q "^error: preparing \
wine/template-[0-9a-f]* needs about 1.4 GB free on the disk of $OSTRIVAN_CACHE, which has 150 MB; the $steps steps \
that this run has still to take there, this one among them, need about $total together: free about $lacking there, \
or set OSTRIVAN_CACHE to a folder on another disk, then run the same command again$" <<<"$output"
output=$(make -C "$checkout" demo 2>&1)
check "a failed set-up through make is said once (it said: $output)" \
    [ "$(grep -c '^error:' <<<"$output")" -eq 1 -a -z "$(grep -F '"$1"' <<<"$output")" ]
check "by the step that failed (it said: $output)" grep -q '^error: preparing wine/template-' <<<"$output"
# The shipped files take the 32-bit Windows preset's three libraries, built at once (3, 28 and 110 MB to make; 2, 3 and
# 10 kept) and its build (60), then linux32's steps: 687 MB in all, the most while the virtual machine is made.
echo 100 >"$machine/state/free_mb"
output=$(make -C "$checkout" package 2>&1)
check "make names the presets of its target, and the refusal the room of all their steps (it said: $output)" \
    grep -q "^error: preparing win32/jsoncpp-relative, win32/sqlite and win32/crypto-asm at once needs about 141 MB \
free on the disk of $OSTRIVAN_CACHE, which has 100 MB; the 9 steps that this run has still to take there, this one \
among them, need about 687 MB together: free about 587 MB there" <<<"$output"
rm "$machine/state/free_mb"
"$root/scripts/setup.sh" win64 >/dev/null 2>&1
echo 150 >"$machine/state/free_mb"
output=$(cd "$checkout" && OSTRIVAN_PRESETS="win64 linux32" scripts/configure.sh win64 2>&1)
check "so does a build's refusal, with the steps after the build (it said: $output)" grep -q "^error: building win64 \
needs about 600 MB free on the disk of $checkout/build, which has 150 MB; the 6 steps that this run has still to take \
there, this one among them, need about 1.2 GB together: free about 1.1 GB there, then run the same command again$" \
    <<<"$output"
# The demo builds its own programs alone, which take less room than the whole 64-bit build.
output=$(make -C "$checkout" demo 2>&1)
check "the demo's build asks for the room of its own programs (it said: $output)" \
    grep -q "^error: building win64 needs about 170 MB free on the disk of $checkout/build, which has 150 MB" \
    <<<"$output"

# A checkout keeps the cache that it was configured with: a later run without OSTRIVAN_CACHE uses it, and makes nothing
# in the default cache. When OSTRIVAN_CACHE names another, the run says that the build folders are configured anew, and
# each is, for that one, when it is next built; later runs keep to it.
new_machine
copy_checkout
made_but
big=$machine/big
OSTRIVAN_CACHE=$big made_but
mkdir -p "$machine/home"
plain=(env -u OSTRIVAN_CACHE -u XDG_CACHE_HOME HOME="$machine/home")
output=$(OSTRIVAN_CACHE=$big "$checkout/scripts/configure.sh" win64 2>&1)
check "a build folder is configured with the cache that OSTRIVAN_CACHE names (it said: $output)" \
    grep -qx -- "--preset win64 -DOSTRIVAN_CACHE:PATH=$big --log-level=WARNING" "$machine/state/cmake.log"
(cd "$checkout" && cmake --preset linux -DOSTRIVAN_CACHE:PATH="$big")
output=$("${plain[@]}" "$checkout/scripts/configure.sh" win64 2>&1)
check "a later run without OSTRIVAN_CACHE passes (it said: $output)" [ $? -eq 0 ]
check "and keeps to that cache" [ "$(grep -c win64 "$machine/state/cmake.log")" -eq 1 -a ! -e "$machine/home/.cache" ]
output=$("${plain[@]}" "$checkout/scripts/wine-run.sh" "$machine/programs" "$machine/programs/x64.exe" 2>&1)
check "so do the programs that it runs (it said: $output)" \
    [ "$output" = 'ran C:\Ostrivan\x64.exe in a win64 prefix' -a ! -e "$machine/home/.cache" ]
output=$(OSTRIVAN_CACHE=$machine/cache "$checkout/scripts/configure.sh" win64 2>&1)
check "naming another cache says that the build folders are configured anew (it said: $output)" grep -qx "==> \
OSTRIVAN_CACHE names the cache $machine/cache, and this checkout was configured with $big: its build folders are \
configured anew for $machine/cache, which later runs use without OSTRIVAN_CACHE" <<<"$output"
check "and configures them so" \
    grep -qx -- "--preset win64 -DOSTRIVAN_CACHE:PATH=$machine/cache --log-level=WARNING" "$machine/state/cmake.log"
mkdir -p "$machine/cache/"{sources/tinyxml,linux/{tinyxml,crypto,gtest}}
output=$("${plain[@]}" "$checkout/scripts/configure.sh" linux 2>&1)
check "a build folder of the cache before is configured anew when it is next built (it said: $output)" \
    grep -qx "==> configuring build/linux anew for the cache $machine/cache" <<<"$output"
check "for the cache named last" \
    grep -qx -- "--preset linux -DOSTRIVAN_CACHE:PATH=$machine/cache --log-level=WARNING" "$machine/state/cmake.log"
output=$("${plain[@]}" "$checkout/scripts/configure.sh" win64 2>&1)
check "which later runs keep to, saying nothing of it (it said: $output)" \
    [ "$(grep -c 'win64 ' "$machine/state/cmake.log")" -eq 2 -a -z "$(grep anew <<<"$output")" ]

# make clean removes the note of the cache with build/: the next run takes the default cache again, as make clean says.
output=$(cd "$checkout" && "${plain[@]}" make clean 2>&1)
check "make clean says that the next run uses the default cache (it said: $output)" grep -qx "==> this checkout was \
configured with the cache $machine/cache: the next run uses the default cache $machine/home/.cache/ostrivan, unless \
OSTRIVAN_CACHE names the other" <<<"$output"
check "and removes build/" [ ! -e "$checkout/build" ]

# Ctrl-C on the terminal reaches the set-up (the terminal's foreground process group, here one of its own), which ends
# the steps under way, each in a group of its own, and the Wine of the prefix that it was making; the same command
# then starts again cleanly. The set-up is started with Ctrl-C's signal as the terminal would leave it, not ignored.
# interrupt_setup FILE PRESET [SIGNAL]: starts the set-up, and once FILE of $FAKE_STATE is there, interrupts it as
# Ctrl-C does, or sends SIGNAL to it alone, as `kill` does.
interrupt_setup() {
    setsid perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV or die' "$root/scripts/setup.sh" "$2" >"$machine/output" 2>&1 &
    local setup=$!
    within 30 [ -s "$FAKE_STATE/$1" ] || echo "the set-up never reached $1" >>"$machine/output"
    if (($# > 2)); then kill "-$3" "$setup"; else kill -INT -- "-$setup"; fi
    within 30 eval '! alive $setup' || kill -KILL -- "-$setup"
    wait "$setup"
}
new_machine
made_but
FAKE_WINEBOOT_HANGS=1 interrupt_setup wineboot win64
status=$?
output=$(cat "$machine/output")
check "an interrupted set-up stops (it said: $output)" [ $status -eq 130 ]
check "and says how to go on (it said: $output)" \
    grep -qx '==> interrupted; what was finished is kept, and the same command goes on from there' <<<"$output"
partial=$(echo "$OSTRIVAN_CACHE"/wine/template-*.partial)
check "it ends the step's program" eval '! alive "$(cat "$FAKE_STATE/wineboot")"'
check "and the Wine that runs in the prefix that it was making" eval '! alive "$(server_of "$partial")"'
check "through that prefix's wineserver" grep -qx -- "-k $partial" "$FAKE_STATE/wineserver.log"
output=$("$root/scripts/setup.sh" win64 2>&1)
check "the same command, run at once, passes (it said: $output)" [ $? -eq 0 -a -d "${partial%.partial}" ]

# A new run ends the Wine that an earlier one left in a half-made prefix (which goes on for some seconds), and waits for
# its wineserver to be gone, before it removes the prefix.
mv "${partial%.partial}" "$partial"
fake-wine-linger "$partial" 60
: >"$FAKE_STATE/wineserver.log"
output=$("$root/scripts/setup.sh" win64 2>&1)
check "a half-made prefix whose Wine still runs is made anew (it said: $output)" \
    [ $? -eq 0 -a -d "${partial%.partial}" ]
check "once that Wine has ended" eval '! alive "$(server_of "$partial")"'
check "and not before: $(cat "$FAKE_STATE/removed_under_wine" 2>/dev/null)" [ ! -e "$FAKE_STATE/removed_under_wine" ]

# A library's build, in the background, ends with the set-up too, also when the set-up alone is ended.
new_machine
made_but win64/jsoncpp
mkdir -p "$OSTRIVAN_CACHE/sources/libjsoncpp/tree/"{include/json,src/lib_json}
: >"$OSTRIVAN_CACHE/sources/libjsoncpp/tree/src/lib_json/json_value.cpp"
printf '#!/bin/sh\necho $$ >"$FAKE_STATE/compiler"\nexec sleep 60\n' >"$machine/bin/x86_64-w64-mingw32-g++-posix"
chmod +x "$machine/bin/x86_64-w64-mingw32-g++-posix"
interrupt_setup compiler win64 TERM
status=$?
check "a set-up that is ended ends the builds under way (it said: $(cat "$machine/output"))" \
    eval '[ $status -eq 143 ] && ! alive "$(cat "$FAKE_STATE/compiler")"'

# When make is killed, it passes the signal to its child alone (configure.sh), which passes it on to the set-up: make
# ends only once the set-up has ended its steps, and nothing of it is left.
new_machine
made_but win64/jsoncpp
copy_checkout
mkdir -p "$OSTRIVAN_CACHE/sources/libjsoncpp/tree/"{include/json,src/lib_json}
printf '#!/bin/sh\necho $$ >"$FAKE_STATE/compiler"\nexec sleep 60\n' >"$machine/bin/x86_64-w64-mingw32-g++-posix"
chmod +x "$machine/bin/x86_64-w64-mingw32-g++-posix"
setsid make -C "$checkout" demo >"$machine/output" 2>&1 &
make_pid=$!
within 30 [ -s "$FAKE_STATE/compiler" ] || echo "the set-up never reached the compiler" >>"$machine/output"
kill -TERM "$make_pid"
wait "$make_pid"
check "a kill of make ends the set-up's builds before make ends (it said: $(cat "$machine/output"))" \
    eval '! alive "$(cat "$FAKE_STATE/compiler")" && [ -z "$(session_left "$make_pid")" ]'
check "and says once why it ended, the set-up's interruption (it said: $(cat "$machine/output"))" \
    [ "$(grep -c -e '^==> interrupted' -e 'ended by signal' "$machine/output")" -eq 1 ] &&
    grep -q '^==> interrupted' "$machine/output"

# A set-up waits for another that works in the same cache, and says whose it is and since when. Ctrl-C while it waits
# stops it, and make, like every other step: nothing after it runs.
new_machine
made_but
copy_checkout
FAKE_WINEBOOT_HANGS=1 setsid "$root/scripts/setup.sh" win64 >"$machine/first" 2>&1 &
first=$!
within 30 [ -s "$FAKE_STATE/wineboot" ] || echo "the first set-up never reached wineboot" >>"$machine/output"
setsid perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV or die' make -C "$checkout" demo >"$machine/output" 2>&1 &
second=$!
within 30 grep -qs 'waiting for another set-up' "$machine/output"
kill -INT -- "-$second"
within 30 eval '! alive $second' || kill -KILL -- "-$second"
wait "$second"
status=$?
output=$(cat "$machine/output")
check "the wait names the set-up that it waits for, and since when (it said: $output)" grep -Eqx "==> waiting for \
another set-up to finish: \`$root/scripts/setup.sh win64\`, by $(id -un) \(process $first\), since \
$(date +%F) [0-9:]{8}" <<<"$output"
check "Ctrl-C while it waits stops make before anything is configured (status $status; it said: $output)" \
    [ $status -ne 0 -a ! -e "$machine/state/cmake.log" ]
check "saying once that it was interrupted (it said: $output)" \
    [ "$(grep -c -e '^==> interrupted' -e '^error' <<<"$output")" -eq 1 ] && grep -q '^==> interrupted' <<<"$output"
check "and make takes its recipe for interrupted, not failed (it said: $output)" \
    grep -Eq '^make(\[[0-9]+\])?: \*\*\* \[Makefile:[0-9]*: demo\] Interrupt$' <<<"$output"
# A kill of the waiting set-up alone (as make's, passed on) stops it too, without waiting for the other to finish.
setsid "$root/scripts/setup.sh" win64 >"$machine/output" 2>&1 &
second=$!
within 30 grep -qs 'waiting for another set-up' "$machine/output"
kill -TERM "$second"
within 10 eval '! alive $second' || kill -KILL -- "-$second"
wait "$second"
status=$?
check "a kill of a set-up that waits for another ends it by the kill (status $status; it said: $(cat \
    "$machine/output"))" [ $status -eq 143 ]
kill -TERM "$first"
wait "$first"

# A closed terminal sends SIGHUP to the set-up, and a second one comes from the shell that it ran from: the second,
# during the clean-up, may not keep the Wine of the prefix under way from being ended. It comes once the clean-up has
# begun to end that Wine.
new_machine
made_but
FAKE_WINESERVER_HOLDS=1 FAKE_WINEBOOT_HANGS=1 setsid perl -e '$SIG{INT} = "DEFAULT"; exec @ARGV or die' \
    "$root/scripts/setup.sh" win64 >"$machine/output" 2>&1 &
setup=$!
within 30 [ -s "$FAKE_STATE/wineboot" ] || echo "the set-up never reached wineboot" >>"$machine/output"
kill -HUP -- "-$setup"
within 30 [ -e "$FAKE_STATE/holding" ] || echo "the set-up never ended the Wine" >>"$machine/output"
kill -HUP -- "-$setup"
: >"$FAKE_STATE/release"
# The Wine would otherwise end by itself only after a minute.
within 20 eval '! alive $setup' || { echo "the set-up did not end" >>"$machine/output" && kill -KILL -- "-$setup"; }
wait "$setup" 2>/dev/null # of a job that a signal ended, the shell would say so
status=$?
partial=$(echo "$OSTRIVAN_CACHE"/wine/template-*.partial)
check "a closed terminal ends the set-up (it said: $(cat "$machine/output"))" [ $status -eq 129 ]
check "and, in spite of the second SIGHUP, the Wine of the prefix that it was making" \
    eval '! alive "$(server_of "$partial")" && [ -z "$(session_left "$setup")" ]'

# npm takes the signal and tidies up before it ends: the set-up waits for it, and the same command, run at once, finds
# nothing of it still at work. An npm that ignores the signal is killed, after ten seconds, with all that it started.
for npm in tidies ignores; do
    new_machine
    made_but "node/$lock_digest"
    cat >"$machine/bin/npm" <<'FAKE'
#!/usr/bin/env bash
echo $$ >"$FAKE_STATE/npm"
[[ -n ${FAKE_NPM:-} ]] || { mkdir node_modules && exit 0; }
if [[ $FAKE_NPM == tidies ]]; then
    trap 'for i in 1 2 3 4 5 6 7 8; do : >"tidied.$i"; sleep 0.1; done; exit 1' TERM
else
    trap '' TERM
fi
sleep 60 &
echo $! >"$FAKE_STATE/npm_child"
wait
FAKE
    FAKE_NPM=$npm interrupt_setup npm_child win64
    status=$?
    check "Ctrl-C in the node step stops the set-up, whose npm $npm the signal (it said: $(cat "$machine/output"))" \
        [ $status -eq 130 ]
    check "once npm and what it started have ended" \
        eval '! alive "$(cat "$FAKE_STATE/npm")" && ! alive "$(cat "$FAKE_STATE/npm_child")"'
    output=$("$root/scripts/setup.sh" win64 2>&1)
    check "the same command, run at once, passes (it said: $output)" \
        [ $? -eq 0 -a -d "$OSTRIVAN_CACHE/node/$lock_digest" ]
done

# Libraries build at once. Where one fails, the others are ended, and the set-up ends only once they are gone; the
# failure is said once, also where two fail at once.
for both in '' yes; do
    new_machine
    made_but win64/minizip win64/gtest
    cat >"$machine/bin/x86_64-w64-mingw32-gcc-posix" <<FAKE
#!/bin/sh
echo \$\$ >"\$FAKE_STATE/minizip"
[ -n "$both" ] || exec sleep 60
while [ ! -e "\$FAKE_STATE/gtest" ]; do sleep 0.01; done
echo "fatal error: No space left on device"
exit 1
FAKE
    cat >"$machine/bin/x86_64-w64-mingw32-g++-posix" <<'FAKE'
#!/bin/sh
: >"$FAKE_STATE/gtest"
while [ ! -s "$FAKE_STATE/minizip" ]; do sleep 0.01; done
echo "fatal error: No space left on device"
exit 1
FAKE
    chmod +x "$machine"/bin/x86_64-w64-mingw32-g*-posix
    output=$("$root/scripts/setup.sh" win64 2>&1)
    status=$?
    check "a library that fails${both:+ with another} fails the set-up (it said: $output)" [ $status -eq 1 ]
    check "which says it once (it said: $output)" [ "$(grep -c '^error: could not prepare' <<<"$output")" -eq 1 -a \
        "$(grep -c '^==> the last lines of' <<<"$output")" -eq 1 ]
    check "and ends the other library's build first" eval '! alive "$(cat "$FAKE_STATE/minizip")"'
done

# Ctrl-C during the package install stops make, where apt runs on the user's terminal and where sudo gives it one of
# its own. In its dpkg run, apt finishes the run and ends with status 0: the set-up stops once it has returned. Where
# this test runs as root, it plays the user with sudo as nobody.
ways=(sudo)
((EUID != 0)) || ways+=(root)
for way in "${ways[@]}"; do
    for command in update install; do
        new_machine
        copy_checkout
        user=()
        if [[ $way == sudo ]] && ((EUID == 0)); then
            chown -R nobody: "$machine"
            user=("${as_nobody[@]}")
        fi
        output=$(FAKE_APT_INTERRUPTED=$command setsid "${user[@]}" make -C "$checkout" demo 2>&1)
        status=$?
        check "Ctrl-C in apt-get $command, as $way, stops make (it said: $output)" \
            [ $status -ne 0 -a -z "$(grep -E '^==> (preparing|building)' <<<"$output")" ]
        check "saying once that it was interrupted (it said: $output)" \
            [ "$(grep -c '^==> interrupted' <<<"$output")" -eq 1 ]
        if [[ $command == update ]]; then
            check "before it installs anything" eval '! grep -q "^install" "$FAKE_STATE/apt.log"'
        else
            check "once apt has finished its dpkg run" \
                [ -e "$FAKE_STATE/apt_took_sigint" -a -n "$(grep '^install .*build-essential' "$FAKE_STATE/apt.log")" ]
        fi
    done
done

# An install that was cut short (by a kill, say) leaves packages half installed: the next run finishes them first.
new_machine
echo "wine64: half-installed" >"$FAKE_STATE/audit"
output=$("$root/scripts/setup.sh" 2>&1)
check "the next run finishes an interrupted install, then installs (it said: $output)" \
    [ "$(grep -o '^[a-z]*' "$FAKE_STATE/apt.log" | head -n 2 | tr '\n' ' ')" = "configure install " ]

# A failed build shows the last lines of its log whole, and the first error, which comes long before them.
new_machine
made_but win64/jsoncpp
mkdir -p "$OSTRIVAN_CACHE/sources/libjsoncpp/tree/"{include/json,src/lib_json}
: >"$OSTRIVAN_CACHE/sources/libjsoncpp/tree/src/lib_json/json_value.cpp"
long_line="In file included from $(printf 'include/json/%.0s' {1..30})value.h:3:"
cat >"$machine/bin/x86_64-w64-mingw32-g++-posix" <<FAKE
#!/bin/sh
echo "src/lib_json/json_value.cpp:12:5: error: 'Value' does not name a type"
echo "   12 | Value::Value() {}"
for line in \$(seq 30); do echo "src/lib_json/json_value.cpp:\$line:1: note: in expansion of macro"; done
echo "$long_line"
exit 1
FAKE
chmod +x "$machine/bin/x86_64-w64-mingw32-g++-posix"
output=$("$root/scripts/setup.sh" win64 2>&1)
check "a failed build fails the set-up" [ $? -ne 0 ]
check "its log's last line is shown whole (it said: $output)" grep -qxF "$long_line" <<<"$output"
first_error=$(grep -A 2 -x '==> its first error, line 1:' <<<"$output")
check "so is its first error, with what explains it (it said: $output)" \
    grep -qxF "   12 | Value::Value() {}" <<<"$first_error"
check "the failed step names its log (it said: $output)" \
    grep -qF "see $OSTRIVAN_CACHE/logs/win64-jsoncpp.log" <<<"$output"
check "the failed step is the last word (it said: $output)" grep -q '^error: could not prepare win64/jsoncpp' \
    <<<"$(tail -n 1 <<<"$output")"

# Where the lists of source packages could not be downloaded, the terminal shows why, and the last word is that apt
# lists no version of the package, not that none of its versions could be downloaded.
new_machine
made_but sources/libjsoncpp
output=$(FAKE_OFFLINE=1 "$root/scripts/setup.sh" win64 2>&1)
check "a source package without lists fails the set-up, showing why (it said: $output)" \
    grep -q "^W: Failed to fetch .* Temporary failure resolving 'mirror.invalid'" <<<"$output"
check "and says that apt lists no version of it (it said: $output)" \
    grep -q '^error: apt lists no version of the source package libjsoncpp: its source lists could not be downloaded' \
    <<<"$output"

# apt's own words on a failed install are in the package log that the set-up points to, and on the terminal.
new_machine
output=$(FAKE_OFFLINE=1 FAKE_APT_FAILS=1 "$root/scripts/setup.sh" 2>&1)
check "a failed install fails the set-up" [ $? -ne 0 ]
for error in "E: You don't have enough free space" "W: Failed to fetch"; do
    check "the package log holds apt's error '$error'" grep -q "^$error" "$OSTRIVAN_CACHE/logs/packages.log"
done
check "the terminal shows it (it said: $output)" grep -q "^E: You don't have enough free space" <<<"$output"

# JOBS sets how many jobs the set-up's builds and the formatting run at once.
new_machine
made_but win64/crypto
tree=$OSTRIVAN_CACHE/sources/openssl/tree
mkdir -p "$tree"/{include/openssl,debian/patches}
: >"$tree/debian/patches/pic.patch"
printf '#!/bin/sh\nmkdir -p include/openssl && : >include/openssl/configuration.h\n' >"$tree/Configure"
printf '#!/bin/sh\necho "$*" >>"$FAKE_STATE/make.log"\n[ "${*##* }" != libcrypto.a ] || : >libcrypto.a\n' \
    >"$machine/bin/make"
printf '#!/bin/sh\n' | tee "$machine/bin/patch" >"$machine/bin/clang-format"
printf '#!/bin/sh\necho "$*" >>"$FAKE_STATE/xargs.log"\ncat >/dev/null\n' >"$machine/bin/xargs"
chmod +x "$tree/Configure" "$machine"/bin/*
jobs=$(($(nproc) + 1))
output=$(JOBS=$jobs "$root/scripts/setup.sh" win64 2>&1)
check "the set-up builds OpenSSL with JOBS jobs (it said: $output)" \
    grep -qx -- "-j$jobs libcrypto.a" "$machine/state/make.log"
output=$(JOBS=$jobs "$root/scripts/format.sh" --check 2>&1)
check "the formatting runs JOBS at once (it said: $output)" grep -q -- "-P $jobs " "$machine/state/xargs.log"

# Where sudo would ask for the password, the set-up says that it needs a terminal for that, or root; from a terminal,
# sudo asks. Where this test runs as root, who needs no sudo, it runs the set-up as nobody, from a copy of the
# checkout, which may lie where nobody cannot reach it.
new_machine
copy_checkout
user=()
if ((EUID == 0)); then
    chown -R nobody: "$machine"
    user=("${as_nobody[@]}")
fi
output=$(FAKE_SUDO_ASKS=1 setsid -w "${user[@]}" "$checkout/scripts/setup.sh" 2>&1 </dev/null)
check "without a terminal, the set-up says that sudo needs one (it said: $output)" grep -q "^error: installing \
packages takes root, and sudo needs a terminal to ask for your password: run the same command from a terminal, or \
run .* as root" <<<"$output"
check "and installs nothing" [ ! -s "$machine/state/apt.log" ]
output=$(FAKE_SUDO_ASKS=1 script -qec "$(printf '%q ' "${user[@]}" "$checkout/scripts/setup.sh")" /dev/null 2>&1 \
    </dev/null)
check "from a terminal, sudo asks and the set-up installs (it said: $output)" \
    grep -q '^install .*build-essential' "$machine/state/apt.log"

# Three wrong passwords are not a refusal of sudo's: the set-up says to run the same command again.
new_machine
copy_checkout
[[ -z ${user[*]} ]] || chown -R nobody: "$machine"
output=$(FAKE_SUDO_ASKS=1 FAKE_SUDO_WRONG=1 script -qec "$(printf '%q ' "${user[@]}" "$checkout/scripts/setup.sh")" \
    /dev/null 2>&1 </dev/null)
check "after three wrong passwords, the set-up says to run the same command again (it said: $output)" grep -q \
    "^error: sudo had three wrong passwords, and installs nothing without the right one: run the same command again" \
    <<<"$output"
check "showing what sudo said (it said: $output)" grep -q "^sudo: 3 incorrect password attempts" <<<"$output"
check "and installs nothing" [ ! -s "$machine/state/apt.log" ]

# Run as root through sudo in a user's checkout, the scripts refuse at once, before they make anything that the user
# could not change; installing the packages alone is allowed. A build folder that another user made is named as such.
if ((EUID == 0)); then
    new_machine
    copy_checkout nobody
    output=$(SUDO_UID=$(id -u nobody) SUDO_USER=nobody make -C "$checkout" test JOBS=3 2>&1)
    check "through sudo in a user's checkout, a build is refused, with the command as it was given (it said: $output)" \
        grep -qF "error: run this as nobody, without sudo (\`make -C $checkout test JOBS=3\`)" <<<"$output"
    check "at once, before it installs or makes anything" \
        [ ! -s "$machine/state/apt.log" -a ! -e "$OSTRIVAN_CACHE" -a ! -e "$checkout/build" ]
    output=$(SUDO_UID=$(id -u nobody) SUDO_USER=nobody "$checkout/scripts/setup.sh" 2>&1)
    check "installing the packages alone through sudo is allowed (it said: $output)" \
        grep -q '^install .*build-essential' "$machine/state/apt.log"

    # Root itself (not through sudo) in a checkout of another user's that nobody has configured yet would leave a
    # build/ and a cache note of root's there: refused, with the command to run as the owner, as it was given.
    new_machine
    made_but
    copy_checkout nobody
    output=$(env -u SUDO_UID -u SUDO_USER make -C "$checkout" demo JOBS=3 2>&1)
    check "root itself in another user's new checkout is refused, with the command to run (it said: $output)" \
        grep -qx "error: this checkout is nobody's: nobody could neither change nor remove what root would leave in \
it; run the command as nobody instead (\`runuser -u nobody -- make -C $checkout demo JOBS=3\`)" <<<"$output"
    check "before it makes anything" \
        [ ! -e "$checkout/build" -a ! -e "$OSTRIVAN_CACHE/logs" -a ! -s "$machine/state/apt.log" ]

    # Through `sudo -E`, which keeps the user's HOME, what the set-up makes in the user's cache (its folders, logs,
    # lock and the probe of the kernel) is the user's, not root's; in root's own home it stays root's.
    new_machine
    copy_checkout
    home=$machine/home
    mkdir "$home"
    chown nobody: "$home"
    output=$(env -u OSTRIVAN_CACHE -u XDG_CACHE_HOME HOME="$home" SUDO_UID="$(id -u nobody)" SUDO_USER=nobody \
        "$checkout/scripts/setup.sh" 2>&1)
    check "through sudo -E, the packages are installed (it said: $output)" \
        grep -q '^install .*build-essential' "$machine/state/apt.log"
    check "and the user's cache holds nothing of root's: $(find "$home" ! -user nobody)" \
        [ -d "$home/.cache/ostrivan/probe" -a -z "$(find "$home" ! -user nobody)" ]
    new_machine
    copy_checkout
    mkdir "$machine/root"
    output=$(env -u OSTRIVAN_CACHE -u XDG_CACHE_HOME HOME="$machine/root" SUDO_UID="$(id -u nobody)" \
        SUDO_USER=nobody "$checkout/scripts/setup.sh" 2>&1)
    check "through sudo, root's own cache stays root's: $(find "$machine/root" ! -user root)" \
        [ -d "$machine/root/.cache/ostrivan/probe" -a -z "$(find "$machine/root" ! -user root)" ]

    # Root itself in a checkout that its owner configured takes the owner's cache for none of its own: it refuses, and
    # names the command to run as the owner, or, to install the packages alone, uses root's own cache and says so.
    new_machine
    copy_checkout nobody
    owners=$machine/owners-cache
    mkdir -p "$owners" "$checkout/build" "$machine/root"
    echo "$owners" >"$checkout/build/cache"
    chown -R nobody: "$owners" "$checkout/build"
    as_root_itself=(env -u OSTRIVAN_CACHE -u XDG_CACHE_HOME -u SUDO_UID -u SUDO_USER HOME="$machine/root")
    output=$(cd "$checkout" && "${as_root_itself[@]}" OSTRIVAN_COMMAND="make -C $checkout demo" \
        scripts/configure.sh win64 2>&1)
    check "root refuses to use the cache of the user who configured the checkout (it said: $output)" grep -qx \
        "error: this checkout is nobody's, configured with nobody's cache $owners: nobody could neither change nor \
remove what root would leave in it and in that cache; run the command as nobody instead (\`runuser -u nobody -- make \
-C $checkout demo\`)" <<<"$output"
    output=$("${as_root_itself[@]}" "$checkout/scripts/wine-run.sh" "$machine/programs" "$machine/programs/x64.exe" \
        2>&1)
    check "and so do the programs that it would run there (it said: $output)" grep -qF "error: this checkout is \
nobody's, configured with nobody's cache $owners: nobody could neither change nor remove what root would leave in it \
and in that cache; run the command as nobody instead (\`runuser -u nobody -- $checkout/scripts/wine-run.sh \
$machine/programs $machine/programs/x64.exe\`)" <<<"$output"
    output=$("${as_root_itself[@]}" "$checkout/scripts/setup.sh" 2>&1)
    check "installing the packages, it uses its own cache and says so (it said: $output)" grep -qx "==> this checkout \
is configured with nobody's cache $owners: root uses its own, $machine/root/.cache/ostrivan" <<<"$output"
    check "and leaves nothing of root's in the user's cache: $(find "$owners" ! -user nobody)" \
        [ -z "$(find "$owners" ! -user nobody)" -a ! -s "$machine/state/cmake.log" -a \
            -d "$machine/root/.cache/ostrivan/logs" ]

    for folder in build cache; do
        new_machine
        copy_checkout nobody
        owned=$checkout/build
        [[ $folder == build ]] || owned=$OSTRIVAN_CACHE
        mkdir "$owned"
        output=$("${as_nobody[@]}" "$checkout/scripts/configure.sh" win64 2>&1)
        check "a $folder folder of root's is named as such (it said: $output)" \
            grep -q "^error: $owned belongs to root, and nobody may not write in it: remove it" <<<"$output"
        check "before the set-up starts" [ ! -s "$machine/state/apt.log" -a ! -e "$OSTRIVAN_CACHE/logs" ]
    done
fi

echo "$passes passed, $failures failed"
((failures == 0))
