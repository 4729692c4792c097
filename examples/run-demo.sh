#!/usr/bin/env bash
# Starts the stand-in service host on the computer of computer.json, and beside it show_drives.js in a Windows Node.js.
# The host ends with the script, and the Wine prefix with the host. `make demo` builds what this needs.
set -euo pipefail
cd "$(dirname "$0")/.."

export OSTRIVAN_SIM_COMPUTER='C:\Ostrivan\examples\computer.json'
export OSTRIVAN_TIME_LIMIT=${OSTRIVAN_TIME_LIMIT:-240}
bin=build/win64/bin
exec scripts/wine-run.sh $bin $bin/VelmoraOstrivanSVC.exe --console node.exe 'examples\show_drives.js'
