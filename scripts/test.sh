#!/usr/bin/env bash
# The whole test suite: set-up, then every preset that has tests, the Wine tier included.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)
# Every ctest run's output, for the closing count.
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
# The release build: the optimiser's warnings are errors too, and it holds the benchmarks.
cmake --preset native-release >/dev/null
cmake --build --preset native-release -j "$jobs"
# Each benchmark once at a tiny size, so that they keep building and working.
ctest --preset native-release-bench | tee -a "$summary"

for preset in native native-asan native-tsan pe32 pe32-clang pe64; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" | tee -a "$summary"
done

# The fault sweep's figures (its runs are part of every preset's tests above).
echo "== fault sweep"
build/native/tests/faults/fault_sweep_tests --gtest_filter='FaultSweep.*' | grep 'fault points'

# About a minute of fuzzing: each fuzz target for 15 seconds (scripts/fuzz.sh SECONDS for longer).
echo "== fuzz"
bash scripts/fuzz.sh 15

# One closing line over every preset: each ctest run above ended with "... out of N".
awk '/tests passed, [0-9]+ tests failed out of/ {
       total += $NF; failed += $(NF-5)
     }
     END { printf "tests: %d passed, %d failed\n", total - failed, failed }' "$summary"
