#!/usr/bin/env bash
# The thread matrix: the host's thread (the window's UI thread, a single-threaded apartment
# that pumps, or a thread of the multithreaded apartment) x the form in which the platform
# calls the library back (in the apartment that attached the handler, or on the completing
# thread) x the platform's thread rules (lenient or strict), over the share scenario table
# and the launch chain table: natively, and on the shipped DLL under Wine (pe32, pe64).
# Each line is one cell: how many rows gave their normal outcome and what the others gave.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
for preset in native pe32 pe64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs" >/dev/null
done
build/native/tests/threads/thread_tests --gtest_filter='Cells/ThreadMatrix.*' | grep '^matrix '
for preset in pe32 pe64; do
  ctest --preset "$preset" -R '^wine\.thread_tests\.Cells/' -V | sed -n 's/^[0-9]*: \(matrix .*\)/\1/p' | sort
done
