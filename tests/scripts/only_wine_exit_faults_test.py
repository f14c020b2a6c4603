"""The rule by which the test command runs a Wine tier's failed tests once more: only when each
of them passed all its cases and then had its Wine process ended by a signal.

    only_wine_exit_faults_test.py PATH/TO/only-wine-exit-faults.py
"""

import importlib.util
import pathlib
import sys
import tempfile
import unittest

ALL_PASSED = "[  PASSED  ] 12 tests."
# GoogleTest's summary of a program where one case of twelve failed.
SOME_FAILED = ("[  PASSED  ] 11 tests.", "[  FAILED  ] 1 test, listed below:", "[  FAILED  ] Share.SheetShowsTheItems")
SIGNAL = "wine-prefix.sh: the Wine process was ended by signal SIGSEGV"
# What ctest prints after a program that ends by a signal.
EXCEPTION = "Exception: SegFault"


def section(number, name, *output, result="Test Failed."):
    """One test's record in ctest's LastTest.log."""
    return "\n".join([
        f"{number}/9 Testing: {name}",
        f"{number}/9 Test: {name}",
        f'Command: "/usr/bin/cmake" "-E" "env" "bash" "wine-prefix.sh" "{name}.exe"',
        "Output:",
        "----------------------------------------------------------",
        "[==========] Running 12 tests from 2 test suites.",
        *output,
        "<end of output>",
        "Test time =   1.20 sec",
        "----------------------------------------------------------",
        result,
        f'"{name}" end time: Jan 03 21:44 UTC',
        "----------------------------------------------------------",
        "",
    ])


def load_rule(path):
    found = importlib.util.spec_from_file_location("only_wine_exit_faults", path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


class OnlyWineExitFaults(unittest.TestCase):
    passing = section(1, "wine.prefix", result="Test Passed.")
    exit_fault = section(2, "wine.share_tests", ALL_PASSED, SIGNAL, EXCEPTION)
    other_exit_fault = section(3, "wine.launch_tests", ALL_PASSED, SIGNAL, EXCEPTION)
    real_failure = section(4, "wine.string_tests", *SOME_FAILED)

    def test_decisions(self):
        cases = [
            ("an exit fault alone", {"wine.share_tests"}, [self.passing, self.exit_fault], True),
            ("two exit faults", {"wine.share_tests", "wine.launch_tests"},
             [self.exit_fault, self.passing, self.other_exit_fault], True),
            ("a real failure", {"wine.string_tests"}, [self.passing, self.real_failure], False),
            ("a failed case followed by a signal", {"wine.share_tests"},
             [section(2, "wine.share_tests", *SOME_FAILED, SIGNAL, EXCEPTION)], False),
            ("all cases passed, then an exit without a signal", {"wine.share_tests"},
             [section(2, "wine.share_tests", ALL_PASSED, "heap: 16 blocks still in use")], False),
            ("a signal before its cases had all passed", {"wine.share_tests"},
             [section(2, "wine.share_tests", "[ RUN      ] Share.SheetShowsTheItems", SIGNAL, EXCEPTION)], False),
            ("an exit fault beside a real failure", {"wine.share_tests", "wine.string_tests"},
             [self.exit_fault, self.real_failure], False),
            ("a real failure beside an exit fault", {"wine.share_tests", "wine.string_tests"},
             [self.real_failure, self.exit_fault], False),
            # The signal and the pass belong to the tests whose records hold them.
            ("a signal after another test's pass", {"wine.share_tests"},
             [section(1, "wine.prefix", ALL_PASSED, result="Test Passed."),
              section(2, "wine.share_tests", SIGNAL)], False),
            ("an exit fault of a test that did not fail", {"wine.string_tests"},
             [self.exit_fault, self.real_failure], False),
            ("no failed test", set(), [self.passing], False),
        ]
        for description, failed, records, expected in cases:
            with self.subTest(description):
                self.assertIs(rule.only_wine_exit_faults(failed, "\n".join(records)), expected)

    def write_results(self, tree, failed_log, test_log):
        results = pathlib.Path(tree) / "Testing" / "Temporary"
        results.mkdir(parents=True)
        (results / "LastTestsFailed.log").write_text(failed_log)
        (results / "LastTest.log").write_text(test_log)

    def test_reads_a_build_trees_last_run(self):
        with tempfile.TemporaryDirectory() as tree:
            self.write_results(tree, "2:wine.share_tests\n", "\n".join([self.passing, self.exit_fault]))
            self.assertEqual(rule.main(tree), 0)
        with tempfile.TemporaryDirectory() as tree:
            self.write_results(tree, "2:wine.share_tests\n4:wine.string_tests\n",
                               "\n".join([self.exit_fault, self.real_failure]))
            self.assertEqual(rule.main(tree), 1)

    def test_a_tree_without_a_failed_run_is_not_run_again(self):
        with tempfile.TemporaryDirectory() as tree:
            self.assertEqual(rule.main(tree), 1)


if __name__ == "__main__":
    rule = load_rule(sys.argv.pop(1))
    unittest.main(verbosity=2)
