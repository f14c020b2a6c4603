"""quillon-host run as scripts run it: exit status, one-line usage errors, one JSON object,
and what it reports of a run over a small folder of real files.

    host_cli_test.py COMMAND...   (the program, or a runner followed by the program)
"""
import io
import json
import os
import subprocess
import sys
import tempfile
import unittest

HOST = sys.argv[1:]
del sys.argv[1:]

REPORT_FIELDS = {"result": int, "sheets": list, "launches": list, "messages": list, "debug_output": list}


def run_bytes(*arguments):
    """Runs the host and waits on its process, not on its output: under Wine a process the
    host started may hold a pipe open after the host has ended, so the output goes to files."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        completed = subprocess.run([*HOST, *arguments], stdout=out, stderr=err, timeout=120)
        out.seek(0)
        err.seek(0)
        return subprocess.CompletedProcess(completed.args, completed.returncode, out.read(), err.read())


def run(*arguments):
    """The same as text, with line ends read as a text stream reads them."""
    completed = run_bytes(*arguments)
    completed.stdout = io.TextIOWrapper(io.BytesIO(completed.stdout), encoding="utf-8").read()
    completed.stderr = io.TextIOWrapper(io.BytesIO(completed.stderr), encoding="utf-8").read()
    return completed


def json_report(test, *arguments):
    """The report of a --json run, after checking its shape."""
    completed = run(*arguments, "--json")
    test.assertEqual(completed.returncode, 0, completed.stderr)
    # Nothing the host could not see: the library loaded, and the platform's record was read.
    test.assertEqual(completed.stderr, "")
    report = json.loads(completed.stdout)
    test.assertEqual(set(report), set(REPORT_FIELDS))
    for field, kind in REPORT_FIELDS.items():
        test.assertIsInstance(report[field], kind, field)
    test.assertEqual(completed.stdout.count("\n"), 1, "one object on one line")
    test.assertTrue(completed.stdout.endswith("}\n"), repr(completed.stdout[-4:]))
    return report


class HostProgram(unittest.TestCase):
    def test_share_reports_one_json_object(self):
        json_report(self, "share", "--title", 'a "quoted" title', "/tmp/a b.txt", "C:\\x.txt")
        json_report(self, "share", "--raw-list", "")

    def test_view_reports_one_json_object(self):
        json_report(self, "view", "--filter", '".png"', "/tmp/missing.png")

    def test_report_for_people_names_the_export_and_its_result(self):
        for arguments, export in ((["share", "C:\\a.txt"], "ShareThisList"),
                                  (["view", "C:\\a.png"], "LaunchImageViewer")):
            completed = run(*arguments)
            self.assertEqual(completed.returncode, 0, completed.stderr)
            self.assertRegex(completed.stdout, "^" + export + r" returned -?\d+\n")

    def test_help_writes_the_usage_to_standard_output(self):
        for arguments in (["--help"], ["-h"], ["share", "--help"], ["view", "C:\\a.png", "-h"]):
            with self.subTest(arguments=arguments):
                completed = run(*arguments)
                self.assertEqual(completed.returncode, 0, completed.stderr)
                self.assertEqual(completed.stderr, "")
                self.assertTrue(completed.stdout.startswith("usage: quillon-host share "), completed.stdout)
                self.assertIn("quillon-host view [--filter F] [--json] PATH\n", completed.stdout)
                self.assertIn("--version", completed.stdout)

    def test_version_is_one_line(self):
        completed = run("--version")
        self.assertEqual(completed.returncode, 0, completed.stderr)
        self.assertEqual(completed.stderr, "")
        self.assertRegex(completed.stdout, r"^quillon-host \d+\.\d+\.\d+\n$")

    def test_usage_errors_exit_2_with_one_line(self):
        for arguments in ([], ["print"], ["view"], ["view", "a", "b"], ["share", "--title"], ["share", "--x"]):
            with self.subTest(arguments=arguments):
                completed = run(*arguments)
                self.assertEqual(completed.returncode, 2)
                self.assertEqual(completed.stdout, "")
                self.assertEqual(completed.stderr.count("\n"), 1)
                self.assertTrue(completed.stderr.startswith("quillon-host: "), completed.stderr)


class HostOverRealFiles(unittest.TestCase):
    """A folder with a space in its name, two photos and a note, shared and viewed."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.photos = os.path.join(self.folder.name, "Photos 2024")
        os.mkdir(self.photos)
        for name in ("beach.jpg", "dunes.png", "notes.txt"):
            with open(os.path.join(self.photos, name), "w") as file:
                file.write(name)

    def tearDown(self):
        self.folder.cleanup()

    def test_share_of_files_and_their_folder(self):
        report = json_report(self, "share", "--title", "Holiday", "--description", "Two photos",
                                         os.path.join(self.photos, "beach.jpg"),
                                         os.path.join(self.photos, "dunes.png"), self.photos)
        self.assertEqual(report["result"], 1)
        self.assertEqual(report["launches"], [])
        self.assertEqual(report["messages"], [])
        self.assertEqual(report["debug_output"], [])
        self.assertEqual(len(report["sheets"]), 1)
        sheet = report["sheets"][0]
        self.assertEqual((sheet["title"], sheet["title_set"]), ("Holiday", True))
        self.assertEqual((sheet["description"], sheet["description_set"]), ("Two photos", True))
        # In list order, each with the Windows form of its path and its kind.
        windows_photos = "Z:" + self.photos.replace("/", "\\")
        self.assertEqual(sheet["items"], [
            {"name": "beach.jpg", "path": windows_photos + "\\beach.jpg", "kind": "file"},
            {"name": "dunes.png", "path": windows_photos + "\\dunes.png", "kind": "file"},
            {"name": "Photos 2024", "path": windows_photos, "kind": "folder"},
        ])

        people = run("share", "--title", "Holiday", os.path.join(self.photos, "beach.jpg"))
        self.assertEqual(people.returncode, 0, people.stderr)
        self.assertIn("ShareThisList returned 1\n", people.stdout)
        self.assertIn('  title "Holiday"\n  no description\n  1 item\n    file beach.jpg at ' + windows_photos +
                      "\\beach.jpg\n", people.stdout)

    def test_names_beyond_ascii_and_control_characters_reach_both_reports(self):
        photo = os.path.join(self.photos, "\u00e9t\u00e9 \U0001F600.jpg")
        with open(photo, "w") as file:
            file.write("photo")
        title = "line\tone\nline two"
        report = json_report(self, "share", "--title", title, photo)
        self.assertEqual(report["result"], 1)
        self.assertEqual(report["sheets"][0]["title"], title)
        self.assertEqual(report["sheets"][0]["items"],
                         [{"name": "\u00e9t\u00e9 \U0001F600.jpg", "path": self.windows_form(photo), "kind": "file"}])

        people = run_bytes("share", "--title", title, photo)
        self.assertEqual(people.returncode, 0, people.stderr)
        text = people.stdout.decode("utf-8")
        self.assertIn('  title "line\\tone\\nline two"\n', text)
        self.assertIn("    file \u00e9t\u00e9 \U0001F600.jpg at " + self.windows_form(photo) + "\n", text)

    def windows_form(self, path):
        return "Z:" + path.replace("/", "\\")

    def test_view_of_a_photo_with_its_neighbouring_images(self):
        photo = os.path.join(self.photos, "beach.jpg")
        report = json_report(self, "view", "--filter", '".jpg" OR ".png"', photo)
        self.assertEqual(report["result"], 1)
        self.assertEqual(report["launches"], [{"file": self.windows_form(photo), "with_options": True,
                                               "neighbours": ["beach.jpg", "dunes.png"]}])
        self.assertEqual(report["sheets"], [])
        self.assertEqual(report["messages"], [])
        self.assertEqual(report["debug_output"], [])

        # Without a filter the viewer can step through every file of the folder.
        report = json_report(self, "view", photo)
        self.assertEqual(report["launches"][0]["neighbours"], ["beach.jpg", "dunes.png", "notes.txt"])

    def test_view_of_a_missing_photo_reports_it_on_the_debugger(self):
        report = json_report(self, "view", os.path.join(self.photos, "missing.jpg"))
        self.assertEqual(report["result"], 0)
        self.assertEqual(report["launches"], [])
        self.assertEqual(report["messages"], [])
        self.assertEqual(report["debug_output"], ["File not found\n"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
