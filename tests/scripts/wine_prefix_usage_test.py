"""The prefix script's usage, as the kit installs it (quillon-wine-prefix.sh): --help prints it
and succeeds, an unknown option or a missing argument prints it to standard error and fails,
and every message names the script as it was run. None of it reaches Wine.

    wine_prefix_usage_test.py SCRIPT
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None
INSTALLED_NAME = "quillon-wine-prefix.sh"


class PrefixScriptUsage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Alone in a folder, without the class list the kit installs beside it.
        cls.folder = tempfile.mkdtemp()
        cls.script = os.path.join(cls.folder, INSTALLED_NAME)
        shutil.copy(SCRIPT, cls.script)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def run_script(self, *arguments):
        return subprocess.run(["bash", self.script, *arguments], capture_output=True, text=True, timeout=60,
                              stdin=subprocess.DEVNULL)

    def assert_usage(self, text):
        self.assertTrue(text.startswith("usage: "), text)
        self.assertIn(INSTALLED_NAME + " PREFIX PROVIDER_DLL [PROGRAM [ARGUMENT ...]]", text)
        self.assertIn(INSTALLED_NAME + " --help", text)
        for variable in ("WINEARCH", "QUILLON_WINE_DISPLAY", "QUILLON_WINE_TEMPLATES", "QUILLON_SCRATCH"):
            self.assertIn("\n  " + variable, text)
        self.assertNotIn("scripts/", text)

    def test_help_prints_the_usage_and_succeeds(self):
        for option in ("--help", "-h"):
            with self.subTest(option=option):
                ran = self.run_script(option)
                self.assertEqual(ran.returncode, 0, ran.stderr)
                self.assert_usage(ran.stdout)
                self.assertEqual(ran.stderr, "")

    def test_a_wrong_call_prints_the_usage_and_fails(self):
        cases = [
            (["--prefix", "p"], INSTALLED_NAME + ": unknown option --prefix\n"),
            ([], INSTALLED_NAME + ": a prefix and a provider are needed\n"),
            (["/tmp/prefix"], INSTALLED_NAME + ": a prefix and a provider are needed\n"),
        ]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                ran = self.run_script(*arguments)
                self.assertEqual(ran.returncode, 2)
                self.assertEqual(ran.stdout, "")
                self.assertTrue(ran.stderr.startswith(message), ran.stderr)
                self.assert_usage(ran.stderr[len(message):])

    def test_its_other_messages_name_it_as_it_was_run(self):
        ran = self.run_script(os.path.join(self.folder, "prefix"), os.path.join(self.folder, "provider.dll"))
        self.assertEqual(ran.returncode, 2)
        self.assertEqual(ran.stderr, INSTALLED_NAME + ": no class list (quillon-sim-classes.txt) beside the script\n")


if __name__ == "__main__":
    SCRIPT = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1], verbosity=1)
