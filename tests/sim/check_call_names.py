"""Every call name of the simulation is taken where its build can reach it: each name that
both builds accept by a simulated call of the sources that the Wine build's provider (or a
test program of either build) compiles, and each name that only the native build accepts
(sim/core/call_names.cpp's NativeCallNames) by a call of the native runtime's sources alone.
A name accepted under Wine that only the native runtime takes would arm a fault that never
takes effect there.

    check_call_names.py SOURCE_DIR
"""
import glob
import os
import re
import sys
import unittest

SOURCE = None


def without_comments(text):
    return re.sub(r"//[^\n]*", "", text)


def listed(table, source):
    body = re.search(r"constexpr std::string_view %s\[\] = \{(.*?)\};" % table, source, re.S)
    return set(re.findall(r'"([^"]+)"', without_comments(body.group(1)))) if body else set()


def literals(patterns):
    found = set()
    for pattern in patterns:
        for path in glob.glob(os.path.join(SOURCE, pattern)):
            with open(path, encoding="utf-8") as file:
                found |= set(re.findall(r'"([A-Za-z_:0-9]+)"', without_comments(file.read())))
    return found


def native_only(path):
    return re.search(r"_(native|posix)\.cpp$", path) is not None


class CallNames(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(os.path.join(SOURCE, "sim", "core", "call_names.cpp"), encoding="utf-8") as file:
            source = file.read()
        cls.both = listed("CallNames", source)
        cls.native = listed("NativeCallNames", source)
        classes = [path for pattern in ("sim/classes/*.cpp", "sim/classes/*.h")
                   for path in glob.glob(os.path.join(SOURCE, pattern))]
        cls.provider = literals(["sim/provider/*.cpp", "tests/support/failing_allocation.*"] +
                                [os.path.relpath(path, SOURCE) for path in classes if not native_only(path)])
        cls.native_sources = literals(["sim/runtime/*.cpp"] +
                                      [os.path.relpath(path, SOURCE) for path in classes if native_only(path)])

    def test_the_tables_were_read(self):
        self.assertIn("GetFolderFromPathAsync", self.both)
        self.assertIn("RoGetActivationFactory", self.native)

    def test_every_name_of_both_builds_is_a_call_of_the_wine_builds_sources(self):
        for name in sorted(self.both):
            with self.subTest(name=name):
                self.assertIn(name, self.provider)

    def test_every_name_of_the_native_build_alone_is_a_call_of_its_sources_alone(self):
        for name in sorted(self.native):
            with self.subTest(name=name):
                self.assertIn(name, self.native_sources)
                self.assertNotIn(name, self.provider, "taken under Wine too: list it in CallNames")


if __name__ == "__main__":
    SOURCE = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1], verbosity=1)
