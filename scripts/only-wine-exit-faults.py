#!/usr/bin/env python3
"""Whether every test that failed in a build tree's last ctest run failed by Wine's own fault
as its program ended: the program passed all its cases, and then Wine's process was ended by a
Unix signal, which the prefix script reports. A program of ours that crashes under Wine ends
with the exception's code instead, so such a test is worth running once more and any other
failure is real. Exits 0 when every failed test is such a fault, 1 otherwise.

    scripts/only-wine-exit-faults.py BUILD_TREE
"""

import pathlib
import re
import sys

TEST_START = re.compile(r"^[0-9]+/[0-9]+ Testing: (.*)$")
ALL_PASSED = "[  PASSED  ] "
CASE_FAILED = "[  FAILED  ] "
# What the prefix script says, named as the build runs it (scripts/wine-prefix.sh).
ENDED_BY_SIGNAL = "wine-prefix.sh: the Wine process was ended by signal "


def failed_tests(failed_log):
    """The names in ctest's LastTestsFailed.log, whose lines are "NUMBER:NAME"."""
    return {line.split(":", 1)[1] for line in failed_log.splitlines() if ":" in line}


def only_wine_exit_faults(failed, test_log):
    """Whether each of the tests named in failed, as ctest's LastTest.log shows them, passed all its
    cases, failed none and was then ended by a signal; False when none failed."""
    passed, broken, signalled = set(), set(), set()
    name = None
    for line in test_log.splitlines():
        start = TEST_START.match(line)
        if start:
            name = start.group(1)
        elif line.startswith(ALL_PASSED):
            passed.add(name)
        elif line.startswith(CASE_FAILED):
            broken.add(name)
        elif line.startswith(ENDED_BY_SIGNAL):
            signalled.add(name)
    return bool(failed) and all(test in passed and test not in broken and test in signalled for test in failed)


def main(tree):
    results = pathlib.Path(tree) / "Testing" / "Temporary"
    try:
        failed = failed_tests((results / "LastTestsFailed.log").read_text(errors="replace"))
        test_log = (results / "LastTest.log").read_text(errors="replace")
    except FileNotFoundError:
        return 1
    return 0 if only_wine_exit_faults(failed, test_log) else 1


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
