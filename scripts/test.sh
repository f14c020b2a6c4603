#!/usr/bin/env bash
# The whole test suite: set-up, the formatting of every source, then every tier: a workflow
# preset of CMakePresets.json, whose steps name the presets that configure, build and test it
# (the Wine tiers, the DLL-only builds and one tiny run of each benchmark among them), and a
# short fuzzing run. The tiers' tests run side by side (each Wine tier has its own prefix and
# server); each one's output is printed when all have ended, then the time from the start of
# each tier's build to the end of its tests.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)
logs=build/test-logs
rm -rf "$logs"
mkdir -p "$logs"

# The Wine tiers come first: their tests take longest, and they run beside the builds that
# follow; so do the native tiers' tests, the longest (ThreadSanitizer's) first. native-release
# comes last: its tests (one run of each benchmark) are the shortest, so the command ends soon
# after the last build. A tree that tests another's DLL comes after the tree that builds it.
tiers=(pe32 pe32-clang pe64 msvc-clang-x86 pe32-msvc-clang msvc-clang-x64 pe64-msvc-clang msvc-clang-arm64
       fuzz native-tsan native-asan native native-release)
# What a tier runs once built, where its workflow has no tests: the fuzz targets fuzz for 15
# seconds each, side by side (scripts/fuzz.sh SECONDS for longer).
declare -A runs=([fuzz]="bash scripts/fuzz.sh 15")

declare -A configure_preset build_preset test_preset prefix_job
while read -r workflow type preset; do
  case $type in
    configure) configure_preset[$workflow]=$preset ;;
    build) build_preset[$workflow]=$preset ;;
    test) test_preset[$workflow]=$preset ;;
  esac
done < <(python3 scripts/workflow-steps.py)
for tier in "${tiers[@]}"; do
  if [ -z "${build_preset[$tier]:-}" ]; then
    echo "test.sh: no workflow preset $tier that configures and builds" >&2
    exit 2
  fi
done

# The builds run one after another, each on every core (side by side they would need more
# memory than a machine of this project has); each tier's tests start as soon as its build
# has ended, beside the next build.
#
# The trees share their compilations through a compiler cache: pe32-msvc-clang and
# pe64-msvc-clang compile exactly what pe32 and pe64 compile, in trees of their own. The
# cache lives in the build folder, so a fresh clone starts with it empty; it ignores the
# directory a compilation runs in, since the trees differ only there. A configure preset may
# go without it (clang-cl's set the launchers empty: the cache does not know its options).
export CCACHE_DIR=$PWD/build/ccache CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=5G
# The tiers' trees only: a tree that a test configures builds without it.
configure_tier() {
  CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache cmake --preset "${configure_preset[$1]}"
}
# The same for the Wine prefixes: each tree's is a copy of a fresh one of its kind (32- or
# 64-bit), which Wine makes once for all the trees (scripts/wine-prefix.sh).
export QUILLON_WINE_TEMPLATES=$PWD/build/wine-templates

# Each step's exit status and seconds, for the summary.
record() {
  local name=$1 start=$2 rc=$3
  echo "$rc $((SECONDS - start))" >"$logs/$name.status"
}

# The formatting check takes a second, beside the configuring.
(
  start=$SECONDS rc=0
  bash scripts/check-format.sh >"$logs/format.log" 2>&1 || rc=$?
  record format "$start" "$rc"
) &

# Configuring is mostly one core's work: every tree is configured before the builds begin,
# side by side. A tree that failed here (one that tests another tree's DLL, before that DLL
# is built) is configured again in its turn, into its tier's output.
for tier in "${tiers[@]}"; do
  (if configure_tier "$tier" >"$logs/$tier.configure" 2>&1; then touch "$logs/$tier.configured"; fi) &
done
wait

# Making a Wine prefix is mostly waiting for Wine (10 to 20 seconds on one core): the prefix of
# each tree configured so far that has a wine.prefix test is made now, beside the builds, by
# that test (what its build does, which then finds it made or waits for it). The tree's test
# list says whether it has one; a ctest in every tree would list the test programs of the
# native ones while their own test run lists them too, and two lists of one tree written at
# once lose or double tests.
has_wine_prefix() {
  grep -qs '^add_test(\[=\[wine\.prefix\]=\]' "build/${configure_preset[$1]}/tests/wine/CTestTestfile.cmake"
}
for tier in "${tiers[@]}"; do
  if [ -n "${test_preset[$tier]:-}" ] && [ -f "$logs/$tier.configured" ] && has_wine_prefix "$tier"; then
    ctest --preset "${test_preset[$tier]}" -R '^wine\.prefix$' --no-tests=ignore >"$logs/$tier.prefix" 2>&1 &
    prefix_job[$tier]=$!
  fi
done

build_tier() {
  local tier=$1
  if [ ! -f "$logs/$tier.configured" ]; then configure_tier "$tier" >/dev/null || return; fi
  cmake --build --preset "${build_preset[$tier]}" -j "$jobs"
}

test_tier() {
  local tier=$1 start=$2 rc=0 tests=(true)
  # The tier's tests list its programs' tests as the prefix's run did: one after the other.
  while [ -n "${prefix_job[$tier]:-}" ] && kill -0 "${prefix_job[$tier]}" 2>/dev/null; do sleep 0.2; done
  if [ -n "${test_preset[$tier]:-}" ]; then tests=(ctest --preset "${test_preset[$tier]}" -j "$jobs"); fi
  if [ -n "${runs[$tier]:-}" ]; then read -r -a tests <<<"${runs[$tier]}"; fi
  "${tests[@]}" >>"$logs/$tier.log" 2>&1 || rc=$?
  # Wine's own fault as a program ends fails a test whose cases all passed: the failed tests
  # run once more when that is all they failed by, and the tier says so.
  if [ "$rc" -ne 0 ] && [ -n "${test_preset[$tier]:-}" ] &&
    python3 scripts/only-wine-exit-faults.py "build/${configure_preset[$tier]}"; then
    echo "== $tier: Wine ended the failed tests' processes after they had passed: once more" >>"$logs/$tier.log"
    if ctest --preset "${test_preset[$tier]}" --rerun-failed >>"$logs/$tier.log" 2>&1; then
      rc=0
      echo "rerun" >"$logs/$tier.rerun"
    fi
  fi
  record "$tier" "$start" "$rc"
}

for tier in "${tiers[@]}"; do
  start=$SECONDS
  if build_tier "$tier" >"$logs/$tier.log" 2>&1; then
    test_tier "$tier" "$start" &
  else
    record "$tier" "$start" "$?"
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

# One closing line over every tier: each ctest run ends with "... F tests failed out of N",
# the first of a tier's runs giving its tests and the last what failed (a Wine tier that ran
# its failed tests once more counts what failed the second time).
total=0 failures=0
for tier in "${tiers[@]}"; do
  tier_total='' tier_failures=''
  while read -r line; do
    [[ $line =~ ([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+) ]] || continue
    tier_total=${tier_total:-${BASH_REMATCH[2]}}
    tier_failures=${BASH_REMATCH[1]}
  done < <(grep -E 'tests passed, [0-9]+ tests failed out of' "$logs/$tier.log" || true)
  total=$((total + ${tier_total:-0}))
  failures=$((failures + ${tier_failures:-0}))
done
echo "tests: $((total - failures)) passed, $failures failed"
exit "$failed"
