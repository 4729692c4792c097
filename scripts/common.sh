# Sourced by the other scripts: where things are, and how to talk to the user.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Dependencies and the Wine prefixes live outside the work tree, so that every checkout shares them.
# cmake/dependencies.cmake finds the cache by the same rule.
cache=${OSTRIVAN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ostrivan}
wine_template=$cache/wine/template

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
