"""The symbols of a Quillon.dll of the MSVC build: the DLL carries a CodeView entry that
names its program database by file name alone (no path of the machine that built it), the
database lies beside it, and resolving each export's address through it gives the export's
function: a crash address in a host's dump of the shipped DLL resolves the same way.

    check_symbols.py QUILLON_DLL
"""

import os
import subprocess
import sys
import unittest

import pefile

SYMBOLIZER = "/usr/lib/llvm-14/bin/llvm-symbolizer"
LIBRARY_PATH = None
IMAGE_DEBUG_TYPE_CODEVIEW = 2


class Symbols(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(LIBRARY_PATH)

    def test_names_its_program_database_beside_it(self):
        entries = [entry for entry in getattr(self.pe, "DIRECTORY_ENTRY_DEBUG", [])
                   if entry.struct.Type == IMAGE_DEBUG_TYPE_CODEVIEW]
        self.assertEqual(len(entries), 1, "no CodeView entry")
        name = entries[0].entry.PdbFileName.rstrip(b"\0").decode()
        self.assertEqual(name, "Quillon.pdb")
        self.assertTrue(os.path.isfile(os.path.join(os.path.dirname(LIBRARY_PATH), name)))

    def test_resolves_each_export_to_its_function(self):
        base = self.pe.OPTIONAL_HEADER.ImageBase
        for symbol in self.pe.DIRECTORY_ENTRY_EXPORT.symbols:
            # An address inside the function, as a return address in a stack would be.
            address = base + symbol.address + 1
            output = subprocess.run([SYMBOLIZER, "--no-inlines", f"--obj={LIBRARY_PATH}", f"{address:#x}"], capture_output=True,
                                    text=True, check=True).stdout.splitlines()
            self.assertTrue(output, symbol.name)
            self.assertEqual(output[0], symbol.name.decode())
            self.assertIn("exports.cpp", output[1])


if __name__ == "__main__":
    LIBRARY_PATH = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1], verbosity=2)
