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
import struct
import subprocess
import sys
import unittest
import zlib

import pefile

KIND = None
LIBRARY_PATH = None
SYMBOLIZER = None
IMAGE_DEBUG_TYPE_CODEVIEW = 2


def section_names(pe):
    """Each section's name, a long one ("/4") read from the COFF string table it points into."""
    strings = pe.FILE_HEADER.PointerToSymbolTable + 18 * pe.FILE_HEADER.NumberOfSymbols
    names = []
    for section in pe.sections:
        name = section.Name.rstrip(b"\0")
        if name.startswith(b"/") and pe.FILE_HEADER.PointerToSymbolTable:
            start = strings + int(name[1:])
            name = pe.__data__[start:pe.__data__.find(b"\0", start)]
        names.append(name.decode("ascii"))
    return names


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
            entries = [entry for entry in getattr(self.pe, "DIRECTORY_ENTRY_DEBUG", [])
                       if entry.struct.Type == IMAGE_DEBUG_TYPE_CODEVIEW]
            self.assertEqual(len(entries), 1, "no CodeView entry")
            name = entries[0].entry.PdbFileName.rstrip(b"\0").decode()
            self.assertEqual(name, "Quillon.pdb")
            self.assertTrue(os.path.isfile(os.path.join(directory, name)))
            return
        links = [section for name, section in zip(section_names(self.pe), self.pe.sections)
                 if name == ".gnu_debuglink"]
        self.assertEqual(len(links), 1, "no .gnu_debuglink section")
        data = links[0].get_data()[:links[0].Misc_VirtualSize]
        name = data[:data.index(b"\0")].decode()
        # The name, padded with zeros to four bytes, then the CRC-32 of the file.
        (crc,) = struct.unpack_from("<I", data, (len(name) + 4) & ~3)
        self.assertEqual(name, "Quillon.dll.debug")
        with open(os.path.join(directory, name), "rb") as debug_file:
            self.assertEqual(zlib.crc32(debug_file.read()), crc, "the debug file beside it is another build's")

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
