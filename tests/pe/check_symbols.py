"""The symbols of a Quillon.dll, in a file beside it: a crash address in a host's dump of the
shipped DLL resolves to its function and source line through that file.

pdb (the MSVC and clang builds): the DLL carries a CodeView entry that names its program
database by file name alone (no path of the machine that built it), and the database lies
beside it. debuglink (the GCC builds): the DLL carries neither DWARF nor a symbol table, and
its .gnu_debuglink section names the debug file beside it with that file's checksum; the
debug file holds the DWARF and describes this DLL's sections where the DLL has them. Either
way, resolving each export's address through the symbols gives the export's function in
boundary/exports.cpp (llvm-symbolizer reads the database, the toolchain's addr2line follows
the debug link).

    check_symbols.py pdb|debuglink QUILLON_DLL SYMBOLIZER
"""

import os
import subprocess
import sys
import unittest
import zlib

import pefile

from named_symbols import debug_links, program_databases, section_names

KIND = None
LIBRARY_PATH = None
SYMBOLIZER = None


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
    if len(sys.argv) != 4 or sys.argv[1] not in ("pdb", "debuglink"):
        sys.exit(__doc__)
    KIND = sys.argv[1]
    LIBRARY_PATH = os.path.abspath(sys.argv[2])
    SYMBOLIZER = sys.argv[3]
    unittest.main(argv=sys.argv[:1], verbosity=2)
