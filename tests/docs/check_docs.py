"""The documents held to the tree: README.md, docs/*.md and bench/README.md name only
repository paths, presets and QUILLON_ names that exist, link only to files and anchors that
exist, quote the thread matrix's counts as the native matrix prints them, and give symbol
commands only where the symbols check runs them.

    check_docs.py SOURCE_DIR THREAD_TESTS_PROGRAM

Repository paths in the documents are written from the repository's root, links relative to
the document, as a reader's browser follows them.
"""
import glob
import json
import os
import re
import subprocess
import sys
import unittest

# The symbol commands of the host guide, which the symbols check of the PE builds runs.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "pe"))
from documented_symbol_commands import CHECKED_BUILDS, GUIDE, is_for, symbol_commands, symbol_tool_lines  # noqa: E402

SOURCE = None
THREAD_TESTS = None

# What a document may name that is no part of the repository's tree.
OUTSIDE_THE_TREE = {"build"}


def documents():
    found = [os.path.join(SOURCE, "README.md"), os.path.join(SOURCE, "bench", "README.md")]
    found += sorted(glob.glob(os.path.join(SOURCE, "docs", "*.md")))
    return found


def read(path):
    with open(path, encoding="utf-8") as file:
        return file.read()


def relative(path):
    return os.path.relpath(path, SOURCE)


def without_links(text):
    """The text with each link's target left out: targets are relative to the document."""
    return re.sub(r"\]\([^)]*\)", "]", text)


def top_level_names():
    return {name for name in os.listdir(SOURCE) if not name.startswith(".") and name not in OUTSIDE_THE_TREE}


def repository_paths(text):
    """Every token that begins with a folder or file at the repository's root."""
    names = top_level_names()
    folders = sorted((re.escape(name) for name in names if os.path.isdir(os.path.join(SOURCE, name))), key=len)
    files = sorted((re.escape(name) for name in names if os.path.isfile(os.path.join(SOURCE, name))), key=len)
    # A folder counts only with its slash ("share/"): the same word is also prose.
    pattern = r"(?<![\w./~$<-])((?:%s)/[\w.*/-]*|(?:%s)(?![\w-]|\.\w))" % ("|".join(reversed(folders)),
                                                                     "|".join(reversed(files)))
    return {match.rstrip(".") for match in re.findall(pattern, without_links(text))}


def anchors(path):
    """The anchors of a Markdown file: its headings as the hosting site makes them, and ids."""
    found = set(re.findall(r'<a id="([^"]+)"', read(path)))
    for heading in re.findall(r"^#+ +(.+?) *$", read(path), re.MULTILINE):
        slug = re.sub(r"[^\w\- ]", "", heading.replace("`", "").lower()).replace(" ", "-")
        found.add(slug)
    return found


def presets():
    data = json.loads(read(os.path.join(SOURCE, "CMakePresets.json")))
    return {kind: {preset["name"] for preset in data.get(kind + "Presets", [])}
            for kind in ("configure", "build", "test")}


class RepositoryPaths(unittest.TestCase):
    def test_every_path_a_document_names_exists(self):
        for document in documents():
            for path in sorted(repository_paths(read(document))):
                with self.subTest(document=relative(document), path=path):
                    self.assertTrue(glob.glob(os.path.join(SOURCE, path)), "no such file or folder in the repository")

    def test_the_path_pattern_finds_paths_and_leaves_prose(self):
        found = repository_paths("`scripts/test.sh`, share/ and share it, build/native/tests/x, "
                                 "/path/to/quillon/include, [a](docs/none.md), CMakeLists.txt.")
        self.assertEqual(found, {"scripts/test.sh", "share/", "CMakeLists.txt"})


class Links(unittest.TestCase):
    def test_every_link_reaches_a_file_and_anchor(self):
        for document in documents():
            for target in re.findall(r"\]\(([^)\s]+)\)", read(document)):
                if re.match(r"[a-z]+:", target):
                    continue
                with self.subTest(document=relative(document), link=target):
                    file_part, _, anchor = target.partition("#")
                    linked = document
                    if file_part:
                        linked = os.path.normpath(os.path.join(os.path.dirname(document), file_part))
                    self.assertTrue(os.path.exists(linked), "no such file")
                    if anchor:
                        self.assertIn(anchor, anchors(linked), "no such anchor")


class Presets(unittest.TestCase):
    def test_every_preset_a_command_or_a_name_gives_exists(self):
        known = presets()
        every = set().union(*known.values())
        for document in documents():
            text = read(document)
            for command, name in re.findall(r"(ctest|cmake --build|cmake|cmake --install)[^\n&|]*?--preset[ =]([\w-]+)",
                                            text):
                kind = {"ctest": "test", "cmake --build": "build"}.get(command, "configure")
                with self.subTest(document=relative(document), command=command, preset=name):
                    self.assertIn(name, known[kind], "no such %s preset" % kind)
            for name in re.findall(r"`((?:native|pe32|pe64|msvc|fuzz)[\w*-]*)`", text):
                with self.subTest(document=relative(document), preset=name):
                    pattern = re.compile(re.escape(name).replace(r"\*", ".*") + "$")
                    self.assertTrue(any(pattern.match(preset) for preset in every), "no such preset")


class QuillonNames(unittest.TestCase):
    """A QUILLON_ name is a CMake option, a macro of a header, or a variable a script reads:
    it exists when a file of the repository other than the documents names it."""

    def sources(self):
        docs = set(documents())
        for folder, subfolders, files in os.walk(SOURCE):
            subfolders[:] = [name for name in subfolders if not name.startswith(".") and
                             os.path.relpath(os.path.join(folder, name), SOURCE) not in OUTSIDE_THE_TREE]
            for name in files:
                path = os.path.join(folder, name)
                if path not in docs:
                    yield path

    def test_every_quillon_name_exists_and_every_option_set_with_d_is_a_cache_entry(self):
        defined = set()
        cache_entries = set()
        for path in self.sources():
            try:
                text = read(path)
            except UnicodeDecodeError:
                continue
            defined |= set(re.findall(r"QUILLON_[A-Z0-9_]*[A-Z0-9]", text))
            if path.endswith((".cmake", "CMakeLists.txt")):
                cache_entries |= set(re.findall(r"option\((QUILLON_\w+)", text))
                cache_entries |= set(re.findall(r"set\((QUILLON_\w+)[^)]*\bCACHE\b", text))
                cache_entries |= set(re.findall(r"if\((?:NOT )?(QUILLON_\w+)", text))
            if path.endswith((".h", ".h.in")):
                # A macro a header leaves to its includer is set with a compiler's -D.
                cache_entries |= set(re.findall(r"#ifndef (QUILLON_\w+)", text))
        for document in documents():
            text = read(document)
            for name in sorted(set(re.findall(r"QUILLON_[A-Z0-9_]*[A-Z0-9]", text))):
                with self.subTest(document=relative(document), name=name):
                    self.assertIn(name, defined, "nothing in the repository names it")
            for name in sorted(set(re.findall(r"-D(QUILLON_\w+)", text))):
                with self.subTest(document=relative(document), option=name):
                    self.assertIn(name, cache_entries, "no CMake option, cache entry or header macro of that name")


class SymbolCommands(unittest.TestCase):
    """Every command of the documents that reads symbols or an image's headers is one of the
    host guide's symbol commands, each for builds that exist and one at least whose symbols
    check runs it (tests/pe/check_symbols.py)."""

    def test_every_symbol_command_is_run_by_the_symbols_check(self):
        documented = symbol_commands(read(os.path.join(SOURCE, GUIDE)))
        self.assertNotEqual(documented, [], "no symbol commands in " + GUIDE)
        every = presets()["configure"]
        for builds, command in documented:
            with self.subTest(command=command):
                self.assertNotEqual(builds, (), "no comment line above it names its builds")
                for pattern in builds:
                    self.assertTrue(any(is_for((pattern,), preset) for preset in every), f"no such preset: {pattern}")
                self.assertTrue(any(is_for(builds, build) for build in CHECKED_BUILDS), "for no build that runs it")
        listed = {command for _, command in documented}
        for document in documents():
            for line in symbol_tool_lines(read(document)):
                with self.subTest(document=relative(document), command=line):
                    self.assertIn(line, listed, "a symbol command outside the host guide's list")


def section(text, heading):
    start = text.index("\n## " + heading + "\n")
    end = text.find("\n## ", start + 1)
    return text[start:end if end >= 0 else len(text)]


def table_rows(text):
    return [[cell.strip() for cell in line.strip().strip("|").split("|")] for line in text.splitlines()
            if line.startswith("|") and not line.startswith("|---")]


class FaultTables(unittest.TestCase):
    """The fault tables of testing-a-host.md name calls the simulation counts and rows of the
    scenario tables."""

    def test_every_call_and_row_named_exists(self):
        tables = read(os.path.join(SOURCE, "tests", "scenarios", "scenario_tables.cpp"))
        rows = set(re.findall(r'\{"(\w+)",', tables)) | set(re.findall(r'\.name = "(\w+)"', tables))
        calls = set(re.findall(r'"([\w:]+)"', read(os.path.join(SOURCE, "sim", "core", "call_names.cpp"))))
        classes = set(read(os.path.join(SOURCE, "sim", "classes", "runtime_classes.txt")).split())
        guide = read(os.path.join(SOURCE, "docs", "testing-a-host.md"))
        text = section(guide, "What each fault does to what a host sees")
        named = table_rows(text)[1:]
        self.assertTrue(named, "no fault table")
        for cells in named:
            if cells[0] == "name failed":
                continue
            for name in re.findall(r"`([^`]+)`", cells[0]):
                with self.subTest(call=name):
                    self.assertTrue(name in calls or name in classes or name.split(":")[0] in calls, "no such call")
            for group in re.findall(r"\((`[^)]*`)\)", cells[1]):
                for name in re.findall(r"`([^`]+)`", group):
                    with self.subTest(row=name):
                        self.assertIn(name, rows, "no such row of the scenario tables")


def matrix_cells():
    """The native thread matrix's cells: {(ui thread, delivery, strict): {"shares": tally, ...}}."""
    output = subprocess.run([THREAD_TESTS, "--gtest_filter=Cells/ThreadMatrix.*"], capture_output=True, text=True,
                            check=True).stdout
    cells = {}
    for thread, delivery, rules, tallies in re.findall(
            r"^matrix native (ui|mta)_thread_(registering_apartment|completing_thread)_(strict|lenient): (.*)$", output,
            re.MULTILINE):
        cell = {}
        for table, normal, rows, deviations in re.findall(r"(shares|launches) (\d+)/(\d+) normal((?:; \d+ [^;]+)*)",
                                                          tallies):
            cell[table] = {"normal": int(normal), "rows": int(rows),
                           "deviations": {what: int(count)
                                          for count, what in re.findall(r"; (\d+) ([^;]+)", deviations)}}
        cells[(thread == "ui", delivery, rules == "strict")] = cell
    return cells


class ThreadMatrixCounts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.cells = matrix_cells()
        cls.text = section(read(os.path.join(SOURCE, "docs", "host-guide.md")), "Which thread to call from")

    def test_the_matrix_printed_every_cell(self):
        self.assertEqual(len(self.cells), 8)

    def test_the_table_sizes_are_the_matrix_rows(self):
        shares = {cell["shares"]["rows"] for cell in self.cells.values()}
        launches = {cell["launches"]["rows"] for cell in self.cells.values()}
        self.assertEqual(len(shares), 1)
        self.assertEqual(len(launches), 1)
        header = re.search(r"\| shares \((\d+)\) \| launches \((\d+)\) \|", self.text)
        self.assertIsNotNone(header, "no matrix table")
        self.assertEqual(int(header.group(1)), shares.pop())
        self.assertEqual(int(header.group(2)), launches.pop())
        sizes = re.search(r"share scenario table \((\d+) lists, each with (\d+) ways of\s+completing\) and the launch "
                          r"chain table \((\d+) rows\)", self.text)
        self.assertIsNotNone(sizes, "the tables' sizes are not given")
        header_source = read(os.path.join(SOURCE, "tests", "scenarios", "scenario_tables.h"))
        ways = re.search(r"ShareCompletions\[\] = \{([^}]*)\}", header_source).group(1).count("When::")
        self.assertEqual(int(sizes.group(2)), ways)
        self.assertEqual(int(sizes.group(1)) * ways, int(header.group(1)))
        self.assertEqual(int(sizes.group(3)), int(header.group(2)))

    def test_every_row_of_the_table_is_what_its_cells_printed(self):
        rows = [cells for cells in table_rows(self.text) if cells[0] != "host thread"]
        covered = set()
        for thread, delivery, rules, shares, launches in rows:
            ui = "UI thread" in thread
            deliveries = {"either": ["registering_apartment", "completing_thread"]}.get(
                delivery, ["registering_apartment" if "apartment" in delivery else "completing_thread"])
            strict = rules == "enforced"
            for form in deliveries:
                key = (ui, form, strict)
                covered.add(key)
                with self.subTest(row=" | ".join((thread, delivery, rules))):
                    self.assertIn(key, self.cells)
                    self.check_shares(shares, self.cells[key]["shares"])
                    self.check_launches(launches, self.cells[key]["launches"])
        self.assertEqual(covered, set(self.cells), "the table leaves out a cell")

    def check_shares(self, quoted, tally):
        deviated = tally["rows"] - tally["normal"]
        if quoted == "all as expected":
            self.assertEqual(deviated, 0)
        elif quoted.startswith("all return 0"):
            self.assertEqual(tally["deviations"], {"returned 0": tally["rows"]})
        elif "(up to " in quoted:
            # A count that a race decides (a completion on a worker against the attach of its
            # handler) is quoted as its most: the run's count lies between one and it.
            count = re.search(r"\(up to (\d+)", quoted)
            self.assertIsNotNone(count, "no count quoted: " + quoted)
            self.assertGreater(deviated, 0)
            self.assertLessEqual(deviated, int(count.group(1)))
        else:
            count = re.search(r"\((\d+)\)", quoted)
            self.assertIsNotNone(count, "no count quoted: " + quoted)
            self.assertEqual(int(count.group(1)), deviated)

    def check_launches(self, quoted, tally):
        if quoted == "all as expected":
            self.assertEqual(tally["rows"], tally["normal"])
        else:
            refused = re.match(r"(\d+) refused", quoted)
            self.assertIsNotNone(refused, "no count quoted: " + quoted)
            self.assertEqual(tally["deviations"], {"launch refused": int(refused.group(1))})


if __name__ == "__main__":
    SOURCE, THREAD_TESTS = os.path.abspath(sys.argv[1]), sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=1)
