"""The symbols of a Quillon.dll, in a file beside it: a crash address in a host's dump of the
shipped DLL resolves to its function and source line through that file.

pdb (the MSVC and clang builds): the DLL carries a CodeView entry that names its program
database by file name alone (no path of the machine that built it), and the database lies
beside it. debuglink (the GCC builds): the DLL carries neither DWARF nor a symbol table, and
its .gnu_debuglink section names the debug file beside it with that file's checksum; the
debug file holds the DWARF and describes this DLL's sections where the DLL has them. Either
way, resolving each export's address through the symbols gives the export's function in
boundary/exports.cpp (llvm-symbolizer reads the database, the toolchain's addr2line follows
the debug link). And each symbol command that the host guide gives for BUILD, run as it
prints it from a folder whose bin/ is the DLL's, with its example address replaced by that
of a function the symbols name (the launch preparation, whose address the debug file's
symbol table or the database's public symbols give), resolves it to that function,
demangled, at its first line in the source tree, named by its path there.

    check_symbols.py pdb|debuglink QUILLON_DLL SYMBOLIZER SOURCE_DIR BUILD
"""

import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

import pefile

from documented_symbol_commands import GUIDE, example_address, is_for, symbol_commands, with_address
from named_symbols import debug_links, program_databases, section_names

KIND = None
LIBRARY_PATH = None
SYMBOLIZER = None
SOURCE = None
BUILD = None
PDBUTIL = "/usr/lib/llvm-14/bin/llvm-pdbutil"

# The function the documented commands resolve: its name demangled, its symbol's name as the
# debug file or the database has it (the Itanium mangling, on x86 with a leading underscore,
# or Microsoft's), and its source file.
KNOWN_FUNCTION = "quillon::launch::PrepareViewerLaunch"
KNOWN_SYMBOL = re.compile(r"^_{1,2}ZN7quillon6launch19PrepareViewerLaunchE|^\?PrepareViewerLaunch@launch@quillon@@")
KNOWN_SOURCE = "launch/launch_preparation.cpp"
# file:line as the tools print it: ./ or .\ before a path relative to the compilation
# folder, a column from llvm-symbolizer, a discriminator from addr2line.
PLACE = re.compile(r"(?:\.[/\\])?(?P<path>[^:]+):(?P<line>\d+)(?::\d+)?(?: \(discriminator \d+\))?")


def loaded_sections(pe):
    """Name, address and size of each section that the loader maps (the DWARF sections of a
    MinGW-built image are not mapped either, but they are gone from the stripped DLL)."""
    return {name: (section.VirtualAddress, section.Misc_VirtualSize)
            for name, section in zip(section_names(pe), pe.sections) if not name.startswith(".debug")}


class Symbols(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(LIBRARY_PATH)

    def resolve(self, address):
        """The function and the file:line at address, through the symbols."""
        if KIND == "pdb":
            command = [SYMBOLIZER, "--no-inlines", f"--obj={LIBRARY_PATH}", f"{address:#x}"]
        else:
            command = [SYMBOLIZER, "--functions", "-e", LIBRARY_PATH, f"{address:#x}"]
        output = subprocess.run(command, capture_output=True, text=True, check=True).stdout.splitlines()
        self.assertGreaterEqual(len(output), 2, output)
        return output[0], output[1]

    def known_function_address(self):
        """The launch preparation's address relative to the image base, from the symbol table
        of the debug file or the public symbols of the program database."""
        directory = os.path.dirname(LIBRARY_PATH)
        if KIND == "pdb":
            publics = subprocess.run([PDBUTIL, "dump", "--publics", os.path.join(directory, "Quillon.pdb")],
                                     capture_output=True, text=True, check=True).stdout
            found = [(int(section), int(offset)) for name, section, offset in
                     re.findall(r"`([^`]+)`\s+flags = [^\n]*addr = (\d+):(\d+)", publics) if KNOWN_SYMBOL.match(name)]
            self.assertEqual(len(found), 1, "the launch preparation among the public symbols")
            section, offset = found[0]
            return self.pe.sections[section - 1].VirtualAddress + offset
        debug = pefile.PE(LIBRARY_PATH + ".debug", fast_load=True)
        table, count = debug.FILE_HEADER.PointerToSymbolTable, debug.FILE_HEADER.NumberOfSymbols
        strings = table + 18 * count
        data = debug.__data__
        found = []
        index = 0
        while index < count:
            # An 18-byte record: the name (inline, or four zero bytes and an offset into the
            # string table), the value, the section's number, the type, the class and the
            # count of auxiliary records that follow.
            name, value, section, _, _, auxiliaries = struct.unpack_from("<8sIhHBB", data, table + 18 * index)
            if name[:4] == b"\0\0\0\0":
                start = strings + struct.unpack_from("<I", name, 4)[0]
                name = data[start:data.find(b"\0", start)]
            if section > 0 and KNOWN_SYMBOL.match(name.rstrip(b"\0").decode("ascii", "replace")):
                found.append(debug.sections[section - 1].VirtualAddress + value)
            index += 1 + auxiliaries
        self.assertEqual(len(found), 1, "the launch preparation in the debug file's symbol table")
        return found[0]

    def run_as_documented(self, command):
        """The command's output, run by the shell from a folder whose bin/ is the DLL's."""
        with tempfile.TemporaryDirectory() as folder:
            os.symlink(os.path.dirname(LIBRARY_PATH), os.path.join(folder, "bin"))
            result = subprocess.run(["/bin/bash", "-o", "pipefail", "-c", command], cwd=folder, capture_output=True,
                                    text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout

    def test_the_documented_commands_resolve_a_function_to_its_name_and_first_line(self):
        with open(os.path.join(SOURCE, GUIDE), encoding="utf-8") as guide:
            commands = [command for builds, command in symbol_commands(guide.read()) if is_for(builds, BUILD)]
        self.assertTrue([command for command in commands if example_address(command) is not None],
                        f"{GUIDE} gives no command that resolves an address for {BUILD}")
        with open(os.path.join(SOURCE, KNOWN_SOURCE), encoding="utf-8") as source:
            first_lines = [number for number, line in enumerate(source, 1)
                           if re.match(r"^\S.*\bPrepareViewerLaunch\(", line)]
        self.assertEqual(len(first_lines), 1, f"the launch preparation's definition in {KNOWN_SOURCE}")
        base = self.pe.OPTIONAL_HEADER.ImageBase
        address = self.known_function_address()
        offsets = set()
        for command in commands:
            with self.subTest(command=command):
                example = example_address(command)
                if example is None:
                    # The image base, for the commands that take an address in the loaded image.
                    self.assertRegex(self.run_as_documented(command), rf"\bImageBase\s+(0x)?0*{base:x}\b")
                    continue
                relative = "--relative-address" in command
                offsets.add(example - (0 if relative else base))
                output = self.run_as_documented(with_address(command, address if relative else base + address))
                lines = [line.strip() for line in output.splitlines() if line.strip()]
                self.assertGreaterEqual(len(lines), 2, output)
                # The innermost function first: at its first instruction, the function itself.
                function, place = lines[:2]
                self.assertTrue(function.startswith(KNOWN_FUNCTION + "("), f"{function!r}, demangled")
                match = PLACE.fullmatch(place)
                self.assertIsNotNone(match, place)
                self.assertEqual((match["path"].replace("\\", "/"), int(match["line"])),
                                 (KNOWN_SOURCE, first_lines[0]))
        # The documents' absolute addresses are this build's image base plus the offset that
        # the others give.
        self.assertLessEqual(len(offsets), 1, f"the example addresses are {len(offsets)} offsets into the DLL")

    def test_names_its_symbols_beside_it(self):
        directory = os.path.dirname(LIBRARY_PATH)
        if KIND == "pdb":
            self.assertEqual(program_databases(self.pe), ["Quillon.pdb"])
            self.assertTrue(os.path.isfile(os.path.join(directory, "Quillon.pdb")))
            return
        links = debug_links(self.pe)
        self.assertEqual([name for name, _ in links], ["Quillon.dll.debug"])
        with open(os.path.join(directory, links[0][0]), "rb") as debug_file:
            self.assertEqual(zlib.crc32(debug_file.read()), links[0][1], "the debug file beside it is another build's")

    def test_the_dll_itself_carries_no_symbols(self):
        self.assertEqual([name for name in section_names(self.pe) if name.startswith(".debug")], [])
        self.assertEqual(self.pe.FILE_HEADER.NumberOfSymbols, 0, "a symbol table")

    def test_the_debug_file_describes_this_dll(self):
        if KIND != "debuglink":
            self.skipTest("the program database is matched by the CodeView entry's signature")
        debug = pefile.PE(LIBRARY_PATH + ".debug", fast_load=True)
        self.assertIn(".debug_info", section_names(debug))
        ours = loaded_sections(self.pe)
        del ours[".gnu_debuglink"]
        self.assertEqual(loaded_sections(debug), ours)
        self.assertEqual(debug.OPTIONAL_HEADER.ImageBase, self.pe.OPTIONAL_HEADER.ImageBase)

    def test_resolves_each_export_to_its_function(self):
        base = self.pe.OPTIONAL_HEADER.ImageBase
        for symbol in self.pe.DIRECTORY_ENTRY_EXPORT.symbols:
            # An address inside the function, as a return address in a stack would be.
            function, place = self.resolve(base + symbol.address + 1)
            # addr2line gives the x86 symbol with its decoration (ShareThisList@16).
            self.assertEqual(function.split("@")[0], symbol.name.decode())
            self.assertIn("exports.cpp:", place)


if __name__ == "__main__":
    if len(sys.argv) != 6 or sys.argv[1] not in ("pdb", "debuglink"):
        sys.exit(__doc__)
    KIND = sys.argv[1]
    LIBRARY_PATH = os.path.abspath(sys.argv[2])
    SYMBOLIZER, SOURCE, BUILD = sys.argv[3:6]
    unittest.main(argv=sys.argv[:1], verbosity=2)
