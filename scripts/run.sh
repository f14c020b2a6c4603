#!/usr/bin/env bash
# The main job: set-up, build everything (native and Quillon.dll), then run the host
# program against the simulation on a small folder of sample files.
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

host=build/native-release/host/quillon-host
echo "== share two files and the folder"
"$host" share --title "Holiday" --description "Two photos" \
  "$samples/Photos 2024/beach.jpg" "$samples/Photos 2024/dunes.png" "$samples/Photos 2024"
echo "== view a photo with its neighbouring images"
"$host" view --filter '".jpg" OR ".png"' "$samples/Photos 2024/beach.jpg"
echo
echo "Quillon.dll: build/pe32/boundary/Quillon.dll (the Windows host beside it: build/pe32/host/quillon-host.exe)"
