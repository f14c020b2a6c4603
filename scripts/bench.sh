#!/usr/bin/env bash
# Builds the benchmarks (native-release; pe32 for the Wine row) and runs every one of them,
# then prints one table: each figure against its baseline of the same run, its target and
# whether it is met, with the machine's load beside it. Where taskset exists every run is
# pinned to the least busy cores (two by default). Fails when a target is missed.
#
#   scripts/bench.sh [--repetitions N] [--collection-repetitions N] [--cores N]
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))
cmake --preset native-release >/dev/null
cmake --build --preset native-release -j "$jobs" --target quillon_bench quillon_share_profile >/dev/null
cmake --preset pe32 >/dev/null
cmake --build --preset pe32 -j "$jobs" --target Quillon quillon_idle quillon_minimal quillon_load_bench quillon_hop_bench \
  quillon_sim_provider quillon_wine_prefix >/dev/null
exec /usr/bin/python3 bench/tools/bench_table.py build/native-release build/pe32 "$@"
