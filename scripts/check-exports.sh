#!/usr/bin/env bash
# Fails unless a Windows library exports exactly the given names, undecorated.
#
#   scripts/check-exports.sh OBJDUMP LIBRARY [NAME...]
set -euo pipefail
source "$(dirname "$0")/common.sh"
objdump=$1 library=$2
shift 2

exported=$("$objdump" -p "$library" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^\t\[.*\] //p' | sort)
diff --label expected --label "$library" -u <(printf '%s\n' "$(printf '%s\n' "$@" | sort)") <(printf '%s\n' "$exported")
