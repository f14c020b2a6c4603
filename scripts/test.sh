#!/usr/bin/env bash
# The whole test suite: set-up, the formatting of every source, then every preset that has tests, the Wine tiers included,
# and a short fuzzing run. The tiers' tests run side by side (each Wine tier has its own
# prefix and server); each one's output is printed when all have ended, then the time from
# the start of each tier's build to the end of its tests.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)
logs=build/test-logs
rm -rf "$logs"
mkdir -p "$logs"

# native-release: the library, the host program and the benchmarks optimised (the
# optimiser's warnings are errors too; the test programs, built in every other tree, it does
# not build); its tests run each benchmark once at a tiny size, so that they keep building
# and working.
# msvc-clang-x86 and -x64 build the DLL alone (the MSVC build, by clang-cl): its tests are
# the pe32 and pe64 Wine tiers run against it, pe32-msvc-clang and pe64-msvc-clang, each
# built after the DLL it tests. msvc-clang-arm64 builds the ARM64 DLL, which nothing here
# can run: its tests check it as a file.
# fuzz: about a minute of fuzzing, each fuzz target for 15 seconds side by side
# (scripts/fuzz.sh SECONDS for longer).
# The Wine tiers come first: their tests take longest, and they run beside the builds that
# follow; so do the native tiers' tests, the longest (ThreadSanitizer's) first. native-release
# comes last: its tests (one run of each benchmark) are the shortest, so the command ends soon
# after the last build.
tiers=(pe32 pe32-clang pe64 msvc-clang-x86 pe32-msvc-clang msvc-clang-x64 pe64-msvc-clang msvc-clang-arm64
       fuzz native-tsan native-asan native native-release)
dll_only_tiers=" msvc-clang-x86 msvc-clang-x64 "

# The builds run one after another, each on every core (side by side they would need more
# memory than a machine of this project has); each tier's tests start as soon as its build
# has ended, beside the next build.
#
# The trees share their compilations through a compiler cache: pe32-msvc-clang and
# pe64-msvc-clang compile exactly what pe32 and pe64 compile, in trees of their own. The
# cache lives in the build folder, so a fresh clone starts with it empty; it ignores the
# directory a compilation runs in, since the trees differ only there. clang-cl's builds go
# without it (the cache does not know its options; they are small).
export CCACHE_DIR=$PWD/build/ccache CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=5G
# The same for the Wine prefixes: each tree's is a copy of a fresh one of its kind (32- or
# 64-bit), which Wine makes once for all the trees (scripts/wine-prefix.sh).
export QUILLON_WINE_TEMPLATES=$PWD/build/wine-templates
configure_tier() {
  local preset=$1
  local cached=(env CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache)
  if [[ "$preset" == msvc-clang-* ]]; then cached=(); fi
  "${cached[@]}" cmake --preset "$preset" >/dev/null
}

# The formatting check takes a second, beside the configuring.
(
  start=$SECONDS rc=0
  bash scripts/check-format.sh >"$logs/format.log" 2>&1 || rc=$?
  echo "$rc $((SECONDS - start))" >"$logs/format.status"
) &

# Configuring is mostly one core's work: every tree that needs nothing built first is
# configured before the builds begin, side by side (the two that test the MSVC build's DLL
# need that DLL, and are configured when their turn comes). A tree that failed here is
# configured again in its turn, into its tier's output.
for tier in "${tiers[@]}"; do
  if [[ "$tier" != *-msvc-clang ]]; then
    (if configure_tier "$tier" >"$logs/$tier.configure" 2>&1; then touch "$logs/$tier.configured"; fi) &
  fi
done
wait

# Making a Wine prefix is mostly waiting for Wine (10 to 20 seconds on one core): the prefix of
# each Wine tree configured so far is made now, beside the builds, by its wine.prefix test
# (what its build does, which then finds it made or waits for it).
for tier in "${tiers[@]}"; do
  if [[ "$tier" == pe* ]] && [ -f "$logs/$tier.configured" ]; then
    ctest --test-dir "build/$tier" -R '^wine\.prefix$' >"$logs/$tier.prefix" 2>&1 &
  fi
done

build_tier() {
  local preset=$1
  if [ ! -f "$logs/$preset.configured" ]; then configure_tier "$preset" || return; fi
  cmake --build --preset "$preset" -j "$jobs"
}

test_tier() {
  local preset=$1 start=$2 rc=0
  local tests=(ctest --preset "$preset" -j "$jobs")
  if [[ "$dll_only_tiers" == *" $preset "* ]]; then tests=(true); fi
  if [ "$preset" = native-release ]; then tests=(ctest --preset native-release-bench); fi
  if [ "$preset" = fuzz ]; then tests=(bash scripts/fuzz.sh 15); fi
  if "${tests[@]}" >>"$logs/$preset.log" 2>&1; then rc=0; else rc=$?; fi
  # Wine's own fault as a program ends fails a test whose cases all passed: the failed tests
  # run once more when that is all they failed by, and the tier says so.
  if [ "$rc" -ne 0 ] && [[ "$preset" == pe* ]] && python3 scripts/only-wine-exit-faults.py "build/$preset"; then
    echo "== $preset: Wine ended the failed tests' processes after they had passed: once more" >>"$logs/$preset.log"
    if ctest --preset "$preset" --rerun-failed >>"$logs/$preset.log" 2>&1; then
      rc=0
      echo "rerun" >"$logs/$preset.rerun"
    fi
  fi
  echo "$rc $((SECONDS - start))" >"$logs/$preset.status"
}

for tier in "${tiers[@]}"; do
  start=$SECONDS
  if build_tier "$tier" >"$logs/$tier.log" 2>&1; then
    test_tier "$tier" "$start" &
  else
    echo "$? $((SECONDS - start))" >"$logs/$tier.status"
  fi
done

wait

failed=0
for step in format "${tiers[@]}"; do
  echo "== $step"
  cat "$logs/$step.log"
  read -r rc _ <"$logs/$step.status"
  if [ "$rc" -ne 0 ]; then failed=1; fi
done

# The fault sweep's figures (its runs are part of the native tiers' tests above).
echo "== fault sweep"
if [ -x build/native/tests/faults/fault_sweep_tests ]; then
  build/native/tests/faults/fault_sweep_tests --gtest_filter='FaultSweep.*' | grep 'fault points' || failed=1
else
  failed=1
fi

echo "== times"
for step in format "${tiers[@]}"; do
  read -r rc seconds <"$logs/$step.status"
  result=passed
  if [ -f "$logs/$step.rerun" ]; then result="passed, after running its failed tests once more"; fi
  if [ "$rc" -ne 0 ]; then result="FAILED ($rc)"; fi
  printf '%-16s %5d s  %s\n' "$step" "$seconds" "$result"
done
echo "total            $SECONDS s"

# One closing line over every preset: each ctest run ended with "... out of N"; a Wine
# tier that ran its failed tests once more counts what failed the second time.
for log in "$logs"/*.log; do
  awk '/tests passed, [0-9]+ tests failed out of/ {
         if (!seen) { total = $NF; seen = 1 }
         failed = $(NF-5)
       }
       END { if (seen) print total, failed }' "$log"
done | awk '{ total += $1; failed += $2 }
            END { printf "tests: %d passed, %d failed\n", total - failed, failed }'
exit "$failed"
