#!/usr/bin/env bash
# The long form of the load and unload test: builds the PE preset, then, in one Wine
# process, loads Quillon.dll, calls both exports so that nothing is handed to the platform,
# and frees it, CYCLES times (10,000 by default). It prints the next free TLS index, the
# open handles, the heap bytes in use, the committed private memory and the simulated
# platform objects alive before and after, and fails on any growth beyond noise.
#
#   scripts/load-cycles.sh [CYCLES]
set -euo pipefail
cd "$(dirname "$0")/.."

cycles=${1:-10000}

bash scripts/setup.sh
cmake --preset pe32 >/dev/null
cmake --build --preset pe32 -j "$(nproc)"

build=$PWD/build/pe32
export QUILLON_DLL=$build/boundary/Quillon.dll
export QUILLON_SIM_PROVIDER=$build/sim/provider/QuillonSimProvider.dll
exec bash scripts/wine-prefix.sh "$build/wineprefix" "$QUILLON_SIM_PROVIDER" \
  "$build/tests/lifetime/quillon_load_cycles.exe" "$cycles"
