#!/usr/bin/env bash
# Runs a 64-bit benchmark, then the 32-bit command with what the first printed as its last arguments.
#
#   bench/support/against_64_bits.sh BIN_FOLDER PROGRAM_64 -- COMMAND_32...
set -euo pipefail
source "$(dirname "$0")/../../scripts/common.sh"
bin=$1 program=$2
shift 3
[[ -f $program ]] || die "no $program: build the win64 preset first"
yardsticks=$("$root/scripts/wine-run.sh" "$bin" "$program")
# shellcheck disable=SC2086 # the yardsticks are separate words
exec "$@" $yardsticks
