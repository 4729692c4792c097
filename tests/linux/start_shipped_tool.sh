#!/usr/bin/env bash
# Starts the static 32-bit tool from the given folder, far enough to read its model list and scan. It makes the real
# system calls, so it runs without privileges: it can then open no drive and change no kernel setting.
set -euo pipefail
source "$(dirname "$0")/../../scripts/common.sh"

unprivileged=()
((EUID != 0)) || unprivileged=(setpriv --reuid=65534 --regid=65534 --clear-groups --no-new-privs)
for node in /dev/sd* /dev/nvme* /proc/sys/kernel/printk; do
    if "${unprivileged[@]}" test -w "$node"; then
        echo "skipped: even without privileges, $node is within reach"
        exit 77
    fi
done

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$1/SecureEraseTool" "$1/SEML.enc" "$folder"
chmod -R a+rX "$folder"

fail() {
    echo "$1" >&2
    exit 1
}

expect_screen() {
    local output status=0
    output=$(echo y | "${unprivileged[@]}" env -u OSTRIVAN_MODEL_LIST_KEY TERM=dumb \
        qemu-i386 "$folder/SecureEraseTool" 2>&1) || status=$?
    [[ $status == 255 && $output == *"$1"*"Exiting Velmora"* ]] || fail "wanted '$1', got status $status and: $output"
}

[[ $(readelf --program-headers "$folder/SecureEraseTool") != *INTERP* ]] || fail "the tool is not linked statically"
expect_screen "No supported SSD detected for Secure Erase!!!"
truncate --size=20 "$folder/SEML.enc"
expect_screen "  ERROR (15)"
