#!/usr/bin/env bash
# The set-up as a new machine meets it: no Wine, no packages that dpkg knows of, an empty cache, no network. Stand-ins on
# PATH play apt-get, dpkg and dpkg-query over a package list of their own, and Wine's loaders make and run prefixes that
# are only folders, so nothing here installs, downloads or starts anything real.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
failures=0 passes=0 machines=() host_path=$PATH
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
    cat >"$machine/bin/dpkg" <<'FAKE'
#!/usr/bin/env bash
case $1 in
--print-foreign-architectures) cat "$FAKE_STATE/architectures" ;;
--add-architecture) [[ -z ${FAKE_FAIL_ARCHITECTURE:-} ]] || exit 2; echo "$2" >>"$FAKE_STATE/architectures" ;;
*) exit 2 ;;
esac
FAKE
    # apt-get install [OPTION...] PACKAGE...: installs each package as version 1; Wine's brings its loader. With
    # FAKE_APT_FAILS, it fails as on a full disk, saying why on its standard error. apt-get update passes; with
    # FAKE_OFFLINE it can download no list, and says so as apt does, without failing. The set-up's own lists of source
    # packages come as options before the command.
    cat >"$machine/bin/apt-get" <<'FAKE'
#!/usr/bin/env bash
while [[ ${1:-} == -o ]]; do shift 2; done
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
    # With FAKE_DISK_FILLS, wineboot fills the disk and fails without a word, as Wine does on a full disk.
    cat >"$machine/bin/fake-wine-loader" <<'FAKE'
#!/usr/bin/env bash
case $1 in
wineboot)
    [[ -z ${FAKE_DISK_FILLS:-} ]] || { echo 20 >"$FAKE_STATE/free_mb" && exit 1; }
    echo "$WINEARCH" >"$WINEPREFIX/architecture"
    echo boot >>"$FAKE_STATE/wineboots"
    touch "$WINEPREFIX"/{system,user,userdef}.reg
    mkdir -p "$WINEPREFIX/dosdevices" "$WINEPREFIX/drive_c/users"
    ln -s ../drive_c "$WINEPREFIX/dosdevices/c:"
    ln -s / "$WINEPREFIX/dosdevices/z:"
    ;;
winecfg) ;;
*) echo "ran $1 in a $(cat "$WINEPREFIX/architecture") prefix" ;;
esac
FAKE
    printf '#!/bin/sh\n' >"$machine/bin/wineserver"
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
    # sudo, of a user who may run anything. With FAKE_SUDO_ASKS it asks for the password, on the terminal, as sudo does.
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
fi
[[ $1 != -n ]] || shift
exec "$@"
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

# copy_checkout [OWNER]: a checkout of the scripts alone in $checkout, for what makes folders in it.
copy_checkout() {
    checkout=$machine/checkout
    mkdir -p "$checkout"/{cmake,napi_modules}
    cp -r "$root/scripts" "$checkout/"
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
    check "a failed step is named with its place (it said: $failed_output)" \
        grep -q '^error: .*dpkg --add-architecture i386 failed with status 2 (scripts/setup.sh, line [0-9]*)' \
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
wine/template-[0-9a-f]+ needs about [0-9.]+ GB free on the disk of $OSTRIVAN_CACHE, which has 200 MB: free some space \
there" <<<"$output"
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

# Run as root through sudo in a user's checkout, the scripts refuse at once, before they make anything that the user
# could not change; installing the packages alone is allowed. A build folder that another user made is named as such.
if ((EUID == 0)); then
    new_machine
    copy_checkout nobody
    output=$(SUDO_UID=$(id -u nobody) SUDO_USER=nobody "$checkout/scripts/configure.sh" win64 2>&1)
    check "through sudo in a user's checkout, a build is refused (it said: $output)" \
        grep -q '^error: run this as nobody, without sudo (`make demo`, not `sudo make demo`)' <<<"$output"
    check "at once, before it installs or makes anything" \
        [ ! -s "$machine/state/apt.log" -a ! -e "$OSTRIVAN_CACHE" -a ! -e "$checkout/build" ]
    output=$(SUDO_UID=$(id -u nobody) SUDO_USER=nobody "$checkout/scripts/setup.sh" 2>&1)
    check "installing the packages alone through sudo is allowed (it said: $output)" \
        grep -q '^install .*build-essential' "$machine/state/apt.log"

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
