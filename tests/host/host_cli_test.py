"""quillon-host run as scripts run it: exit status, one-line usage errors, one JSON object."""
import json
import subprocess
import sys
import unittest

HOST = sys.argv.pop(1)

REPORT_FIELDS = {"result": int, "sheets": list, "launches": list, "messages": list, "debug_output": list}


def run(*arguments):
    return subprocess.run([HOST, *arguments], capture_output=True, text=True, timeout=60)


class HostProgram(unittest.TestCase):
    def assert_json_report(self, completed):
        self.assertEqual(completed.returncode, 0, completed.stderr)
        report = json.loads(completed.stdout)
        self.assertEqual(set(report), set(REPORT_FIELDS))
        for field, kind in REPORT_FIELDS.items():
            self.assertIsInstance(report[field], kind, field)
        self.assertEqual(completed.stdout.count("\n"), 1, "one object on one line")

    def test_share_reports_one_json_object(self):
        self.assert_json_report(run("share", "--json", "--title", 'a "quoted" title', "/tmp/a b.txt", "C:\\x.txt"))
        self.assert_json_report(run("share", "--json", "--raw-list", ""))

    def test_view_reports_one_json_object(self):
        self.assert_json_report(run("view", "--json", "--filter", '".png"', "/tmp/missing.png"))

    def test_report_for_people_names_the_export_and_its_result(self):
        for arguments, export in ((["share", "C:\\a.txt"], "ShareThisList"),
                                  (["view", "C:\\a.png"], "LaunchImageViewer")):
            completed = run(*arguments)
            self.assertEqual(completed.returncode, 0, completed.stderr)
            self.assertRegex(completed.stdout, export + r" returned -?\d+\n")

    def test_usage_errors_exit_2_with_one_line(self):
        for arguments in ([], ["print"], ["view"], ["view", "a", "b"], ["share", "--title"], ["share", "--x"]):
            with self.subTest(arguments=arguments):
                completed = run(*arguments)
                self.assertEqual(completed.returncode, 2)
                self.assertEqual(completed.stdout, "")
                self.assertEqual(completed.stderr.count("\n"), 1)
                self.assertTrue(completed.stderr.startswith("quillon-host: "), completed.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
