#!/usr/bin/env bash
# The main job: set-up, build everything (native and Quillon.dll), then run the host
# program against the simulation on a small folder of sample files: natively, then as the
# Windows program with Quillon.dll under Wine, in the pe32 build's prefix where the
# simulated platform's provider serves the runtime classes. The host calls from its
# window's UI thread, a single-threaded apartment with a message loop, where the platform
# calls the library back (the registering-apartment form), under the platform's documented
# thread rules (strict mode).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)
for preset in native-release pe32; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done

samples=$(mktemp -d)
trap 'rm -rf "$samples"' EXIT
mkdir -p "$samples/Photos 2024"
for name in beach.jpg dunes.png notes.txt; do echo "$name" > "$samples/Photos 2024/$name"; done

# Both hosts, the same runs: share two photos and their folder, view a photo.
run_host() {
  echo "== share two files and the folder"
  "$@" share --title "Holiday" --description "Two photos" \
    "$samples/Photos 2024/beach.jpg" "$samples/Photos 2024/dunes.png" "$samples/Photos 2024"
  echo "== view a photo with its neighbouring images"
  "$@" view --filter '".jpg" OR ".png"' "$samples/Photos 2024/beach.jpg"
}

echo "=== native: libQuillon.so over the simulated runtime"
run_host build/native-release/host/quillon-host
echo
echo "=== Windows: quillon-host.exe and Quillon.dll under Wine"
WINEARCH=win32 run_host bash scripts/wine-prefix.sh build/pe32/wineprefix \
  build/pe32/sim/provider/QuillonSimProvider.dll build/pe32/host/quillon-host.exe
echo
echo "Quillon.dll: build/pe32/boundary/Quillon.dll (the Windows host beside it: build/pe32/host/quillon-host.exe)"
