#!/usr/bin/env bash
# Installs a 32-bit Windows build into a scratch folder. Fails unless that holds exactly the files of
# cmake/deliverables.txt and the C++ runtime, all of 32 bits, which import only Windows, each other and the outside
# libraries, and unless the same sources built in another folder, later, give the same bytes, with no folder of the
# builder's in any of them.
#
#   scripts/check-package.sh OBJDUMP BUILD_FOLDER
set -euo pipefail
source "$(dirname "$0")/common.sh"
objdump=$1 build=$(realpath "$2")

runtime=(libgcc_s_dw2-1.dll libstdc++-6.dll libwinpthread-1.dll)
windows=(advapi32 bcrypt cfgmgr32 crypt32 dbghelp kernel32 msvcrt ntdll ole32 oleaut32 pdh setupapi shell32 shlwapi user32
    userenv version wininet wintrust wtsapi32)
outside=(Nordask Plindor Skorva Thallow Vintrel)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
package=$scratch/first
"$root/scripts/install-package.sh" "$build" "$package"

# The second builder's checkout lies elsewhere, at a path of another length.
elsewhere=$scratch/another/builders/checkout preset=$(basename "$build")
mkdir -p "$elsewhere"
tar -C "$root" --exclude=./build --exclude=./dist --exclude=./.git --exclude=node_modules -c . | tar -C "$elsewhere" -x
cmake -S "$elsewhere" --preset "$preset" --log-level=WARNING >/dev/null
cmake --build "$elsewhere/build/$preset" -- --quiet
"$root/scripts/install-package.sh" "$elsewhere/build/$preset" "$scratch/second"
digests() { (cd "$1" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
diff --label first --label second -u <(digests "$package") <(digests "$scratch/second") ||
    die "the same sources built in two folders differ"
if names=$(grep -rlF -e "$cache" -e "$root" -e "$elsewhere" "$package" "$scratch/second"); then
    die "these files name a folder of the builder's: $names"
fi

shipped=$(printf '%s\n' "${runtime[@]}" | sort - "$root/cmake/deliverables.txt")
diff --label expected --label packaged -u <(echo "$shipped") <(ls "$package" | sort)

allowed=$(echo "$shipped" && printf '%s.dll\n' "${windows[@]}" "${outside[@]}")
for name in $shipped; do
    headers=$("$objdump" -p "$package/$name")
    [[ $headers == *"file format pei-i386"* ]] || die "$name is not a 32-bit Windows file"
    if foreign=$(sed -n 's/^\tDLL Name: //p' <<<"$headers" | grep -vixF "$allowed"); then
        die "$name imports $foreign"
    fi
done
