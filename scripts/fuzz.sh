#!/usr/bin/env bash
# Fuzzes each target for SECONDS (default 15) from its seed corpus in fuzz/corpus/, with
# the fuzz preset's build (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer).
# What a run finds stays in build/fuzz/corpus/ and is fuzzed on from there next time; an
# input that fails a check is kept in build/fuzz/artifacts/ and ends the script with an error.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-15}
build=build/fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j 6

mkdir -p "$build/artifacts"
targets=(path_list launch_path neighbour_filter search_filter share)
# The targets fuzz side by side; their figures are read afterwards, in order.
pids=()
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=4096 -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target-" "$corpus" "fuzz/corpus/$target" >"$build/fuzz-$target.log" 2>&1 &
  pids+=($!)
done

failed=0
printf '%-18s %10s %8s %8s %8s %8s\n' target executions exec/s edges features corpus
for index in "${!targets[@]}"; do
  target=${targets[$index]}
  log=$build/fuzz-$target.log
  if ! wait "${pids[$index]}"; then
    tail -n 40 "$log"
    echo "fuzz: $target failed a check; its input is in $build/artifacts/" >&2
    failed=1
    continue
  fi
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1)
  stat() { grep -E "^stat::$1:" "$log" | awk '{print $2}'; }
  edges=$(sed -E 's/.* cov: ([0-9]+).*/\1/' <<<"$done_line")
  features=$(sed -E 's/.* ft: ([0-9]+).*/\1/' <<<"$done_line")
  units=$(sed -E 's/.* corp: ([0-9]+)\/.*/\1/' <<<"$done_line")
  printf '%-18s %10s %8s %8s %8s %8s\n' "$target" "$(stat number_of_executed_units)" \
    "$(stat average_exec_per_sec)" "$edges" "$features" "$units"
done
exit "$failed"
