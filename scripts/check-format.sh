#!/usr/bin/env bash
# Checks every C and C++ source of the checkout against the repository's .clang-format, names
# each file that differs and fails when any does (`clang-format -i FILE` formats one).
set -euo pipefail
cd "$(dirname "$0")/.."

command -v clang-format >/dev/null || { echo "check-format: no clang-format (scripts/setup.sh installs it)" >&2; exit 2; }
# Tracked and new files alike; a tracked file deleted in the checkout is gone.
sources=()
while IFS= read -r -d '' file; do
  if [ -f "$file" ]; then sources+=("$file"); fi
done < <(git ls-files -z --cached --others --exclude-standard -- '*.c' '*.cpp' '*.h')

status=0
report=$(printf '%s\0' "${sources[@]}" | xargs -0 -n 64 -P "$(nproc)" clang-format --dry-run --Werror 2>&1) || status=$?
mapfile -t differing < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)
if [ ${#differing[@]} -gt 0 ]; then
  echo "check-format: these files differ from .clang-format's layout:"
  printf '  %s\n' "${differing[@]}"
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "$report"
  exit "$status"
fi
echo "check-format: ${#sources[@]} sources as .clang-format lays them out"
