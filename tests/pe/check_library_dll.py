"""The shipped Quillon.dll as a file: a DLL for its machine (x86 for the 32-bit build, x64
for the 64-bit one, arm64 for ARM64) whose export table holds exactly the two entry points at their fixed
ordinals under their plain names, which imports only system DLLs and no C runtime, carries
no thread runtime and no TLS directory (nothing of winpthread, no TlsAlloc: a TLS index
taken at every load and never given back runs the host out of them; TLS callbacks run at
every thread's start and end), which stays small (no C runtime start-up, no exception, RTTI
or thread runtime linked in, no compiler's version strings, no unwind tables on x86),
whose resources are the application manifest and a version resource naming the project's
version and, in its Comments, the compiler, the machine and the symbols file that the DLL
names (its program database or its debug link), whose PE header gives that version as the
image version and the oldest Windows its imports load on as the OS and subsystem version,
which takes the system's address space layout randomisation and no-execute protection (on
64-bit machines with high-entropy addresses), and which on 64-bit machines describes its
frames for the system's unwinder.

    check_library_dll.py QUILLON_DLL x86|x64|arm64 VERSION MINIMUM_WINDOWS COMPILER_KIND

COMPILER_KIND is the compiler as the Comments name it, without its version ("MinGW-w64 GCC",
"MinGW-w64 clang", "clang-cl", "MSVC").
"""

import re
import struct
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ElementTree

import pefile

from named_symbols import debug_links, program_databases

LIBRARY_PATH = None
MACHINE = None
# The project's version (major.minor.patch) and the oldest Windows the DLL claims (major.minor).
VERSION = None
MINIMUM_WINDOWS = None
COMPILER_KIND = None

# The machine field and the optional header's kind of each build.
MACHINES = {"x86": (0x14C, 0x10B), "x64": (0x8664, 0x20B), "arm64": (0xAA64, 0x20B)}
OBJDUMP = "/usr/lib/llvm-14/bin/llvm-objdump"
RT_VERSION = 16
RT_MANIFEST = 24

EXPECTED_EXPORTS = {1: "LaunchImageViewer", 2: "ShareThisList"}

SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "ole32.dll", "combase.dll", "oleaut32.dll", "ntdll.dll",
               "advapi32.dll"}
API_SET = re.compile(r"^api-ms-win-core-[a-z0-9-]+\.dll$")
# The Windows version that first has each API set the library may import (major, minor);
# an import of any other fails the check until it is added here with its version.
API_SET_WINDOWS = {
    "api-ms-win-core-winrt-l1-1-0.dll": (6, 2),
    "api-ms-win-core-winrt-string-l1-1-0.dll": (6, 2),
    "api-ms-win-core-winrt-error-l1-1-0.dll": (6, 2),
    "api-ms-win-core-winrt-error-l1-1-1.dll": (6, 3),
}

# The optional header's DllCharacteristics flags.
DYNAMIC_BASE = 0x0040
NX_COMPAT = 0x0100
HIGH_ENTROPY_VA = 0x0020

VERSION_STRINGS = ("FileVersion", "ProductVersion", "ProductName", "FileDescription", "OriginalFilename",
                   "InternalName", "LegalCopyright")

# Which build made the DLL: "MinGW-w64 GCC 12, x86; symbols: Quillon.dll.debug".
BUILD_DESCRIPTION = re.compile(r"(?P<kind>.+) (?P<version>[0-9]+(?:\.[0-9]+)?), (?P<machine>\w+); symbols: (?P<symbols>\S+)")

# The C runtimes a module could import: the system's msvcrt.dll, the Universal C Runtime
# (its DLL and its api sets) and the compilers' own.
C_RUNTIME = re.compile(r"^(msvcrt|msvcr[0-9]+|ucrtbase|vcruntime[0-9_]+|api-ms-win-crt-.*|libgcc.*|libstdc\+\+.*)\.dll$",
                       re.IGNORECASE)

# The library's own code with sharing and viewing: about 27 KiB on x86 (GCC's build, the
# largest); the C runtime's start-up alone would add about 10 KiB, the C++ exception runtime
# with its unwinder, demangler and printf or a thread library far more. On x64 and ARM64 the
# code is larger and carries its unwind tables.
MAXIMUM_SIZE = {"x86": 30 * 1024, "x64": 37 * 1024, "arm64": 37 * 1024}
IMAGE_DIRECTORY_ENTRY_EXCEPTION = 3
IMAGE_DIRECTORY_ENTRY_TLS = 9
# What a compiler writes into every object unless told not to.
COMPILER_IDENTS = (b"GCC: (", b"clang version")
# What a thread runtime leaves behind: its DLL, or its symbols when linked in statically.
THREAD_RUNTIME = re.compile(r"pthread", re.IGNORECASE)


def is_system_dll(name):
    name = name.lower()
    return name in SYSTEM_DLLS or API_SET.match(name) is not None


def imported_names(pe):
    """(dll, symbol) for every import, delay-loaded ones included; symbol is None for an
    import by ordinal."""
    for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []) + getattr(pe, "DIRECTORY_ENTRY_DELAY_IMPORT", []):
        for symbol in entry.imports:
            yield entry.dll.decode("ascii"), symbol.name.decode("ascii") if symbol.name else None


def local_name(tag):
    return tag.rsplit("}", 1)[-1]


def leaves_stack_alone(address):
    """Whether the code at address reaches its jump or return with no push, call or other
    instruction that names the stack pointer (disassembled by LLVM's objdump)."""
    listing = subprocess.run([OBJDUMP, "-d", "--no-show-raw-insn", f"--start-address={address:#x}",
                              f"--stop-address={address + 64:#x}", LIBRARY_PATH],
                             capture_output=True, text=True, check=True).stdout
    instruction = re.compile(r"^\s*[0-9a-f]+:\s+(\S+)\s*(.*)$")
    for line in listing.splitlines():
        match = instruction.match(line)
        if not match:
            continue
        mnemonic, operands = match.groups()
        if MACHINE == "arm64":
            # A call (bl, blr) moves the return address into the link register, which a
            # function then saves on the stack.
            if mnemonic in ("bl", "blr") or re.search(r"\bw?sp\b", operands):
                return False
            if mnemonic in ("b", "br", "ret"):
                return True
            continue
        if mnemonic.startswith(("push", "pop", "call", "enter", "leave")) or "%rsp" in operands:
            return False
        if mnemonic.startswith(("jmp", "ret")):
            return True
    return False


def unwound_functions(pe):
    """(begin, end) of each function the exception directory describes. An ARM64 entry gives
    its length packed into its unwind word, or in the first word of its unwind data."""
    if MACHINE != "arm64":
        return [(entry.struct.BeginAddress, entry.struct.EndAddress)
                for entry in getattr(pe, "DIRECTORY_ENTRY_EXCEPTION", [])]
    directory = pe.OPTIONAL_HEADER.DATA_DIRECTORY[IMAGE_DIRECTORY_ENTRY_EXCEPTION]
    table = pe.get_data(directory.VirtualAddress, directory.Size)
    functions = []
    for begin, unwind in struct.iter_unpack("<II", table):
        if unwind & 3:
            length = ((unwind >> 2) & 0x7FF) * 4
        else:
            length = (struct.unpack("<I", pe.get_data(unwind, 4))[0] & 0x3FFFF) * 4
        functions.append((begin, begin + length))
    return functions


class LibraryDll(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(LIBRARY_PATH)

    def test_is_a_dll_for_its_machine(self):
        machine, optional_header = MACHINES[MACHINE]
        self.assertEqual(self.pe.FILE_HEADER.Machine, machine)
        self.assertEqual(self.pe.OPTIONAL_HEADER.Magic, optional_header)
        self.assertTrue(self.pe.FILE_HEADER.IMAGE_FILE_DLL)

    def test_on_64_bit_machines_unwind_data_covers_each_export(self):
        if MACHINE == "x86":
            self.skipTest("x86 frames unwind without tables")
        # Without it the system takes the function for a leaf: a structured exception raised
        # beneath it, or a stack walk through it, loses the way back to the host.
        # A function with no entry is taken for a leaf, which is right only while it leaves
        # the stack pointer where the caller's return address is: as an entry point that
        # only moves its arguments on and jumps to the next function does (the MSVC
        # compilers give it no entry).
        functions = unwound_functions(self.pe)
        self.assertNotEqual(functions, [], "no unwind data")
        for symbol in self.pe.DIRECTORY_ENTRY_EXPORT.symbols:
            if not any(begin <= symbol.address < end for begin, end in functions):
                self.assertTrue(leaves_stack_alone(symbol.address + self.pe.OPTIONAL_HEADER.ImageBase),
                                f"{symbol.name}: no unwind data, and it moves the stack")

    def test_exports_exactly_the_two_entry_points_by_ordinal_and_plain_name(self):
        self.assertTrue(hasattr(self.pe, "DIRECTORY_ENTRY_EXPORT"), "no export table")
        exports = self.pe.DIRECTORY_ENTRY_EXPORT
        self.assertEqual(exports.struct.Base, 1)
        self.assertEqual(exports.struct.NumberOfFunctions, len(EXPECTED_EXPORTS))
        found = {}
        for symbol in exports.symbols:
            self.assertIsNone(symbol.forwarder, f"ordinal {symbol.ordinal} is forwarded")
            self.assertNotEqual(symbol.address, 0, f"ordinal {symbol.ordinal} is empty")
            found[symbol.ordinal] = symbol.name.decode("ascii") if symbol.name else None
        self.assertEqual(found, EXPECTED_EXPORTS)

    def test_imports_only_system_dlls_and_no_c_runtime(self):
        imported = [entry.dll.decode("ascii") for entry in getattr(self.pe, "DIRECTORY_ENTRY_IMPORT", [])]
        imported += [entry.dll.decode("ascii") for entry in getattr(self.pe, "DIRECTORY_ENTRY_DELAY_IMPORT", [])]
        self.assertIn("kernel32.dll", [name.lower() for name in imported])
        self.assertEqual([name for name in imported if C_RUNTIME.match(name)], [])
        self.assertEqual([name for name in imported if not is_system_dll(name)], [])

    def test_stays_within_its_size(self):
        with open(LIBRARY_PATH, "rb") as library:
            size = len(library.read())
        self.assertLessEqual(size, MAXIMUM_SIZE[MACHINE], f"{size} bytes")

    def test_has_no_tls_directory(self):
        # A C runtime's start-up brings one, with callbacks that the loader runs for every
        # thread of the host.
        tls = self.pe.OPTIONAL_HEADER.DATA_DIRECTORY[IMAGE_DIRECTORY_ENTRY_TLS]
        self.assertEqual((tls.VirtualAddress, tls.Size), (0, 0))

    def test_carries_no_compiler_idents_and_on_x86_no_unwind_tables(self):
        with open(LIBRARY_PATH, "rb") as library:
            content = library.read()
        self.assertEqual([ident for ident in COMPILER_IDENTS if ident in content], [])
        if MACHINE == "x86":
            # Nothing reads them on x86 (no C++ exceptions; structured exceptions unwind by
            # frames). The linker shortens the section's name to eight characters.
            names = [section.Name.rstrip(b"\0").decode("ascii") for section in self.pe.sections]
            self.assertEqual([name for name in names if name.startswith(".eh_fram")], [])

    def test_imports_no_thread_runtime_and_takes_no_tls_index(self):
        imports = list(imported_names(self.pe))
        self.assertNotIn("TlsAlloc", [symbol for _, symbol in imports])
        self.assertEqual([f"{dll}!{symbol}" for dll, symbol in imports
                          if THREAD_RUNTIME.search(dll) or (symbol and THREAD_RUNTIME.search(symbol))], [])
        # A statically linked winpthread announces itself in its strings, even stripped.
        with open(LIBRARY_PATH, "rb") as library:
            content = library.read()
        self.assertNotIn(b"winpthread", content.lower())

    def test_its_resources_are_its_version_and_a_manifest_that_runs_as_invoker(self):
        self.assertTrue(hasattr(self.pe, "DIRECTORY_ENTRY_RESOURCE"), "no resources")
        kinds = {kind.id: kind for kind in self.pe.DIRECTORY_ENTRY_RESOURCE.entries}
        self.assertEqual(sorted(kinds), [RT_VERSION, RT_MANIFEST])
        manifests = kinds[RT_MANIFEST].directory.entries
        self.assertEqual(len(manifests), 1)
        self.assertIn(manifests[0].id, (1, 2))
        languages = manifests[0].directory.entries
        self.assertEqual(len(languages), 1)
        data = languages[0].data.struct
        text = self.pe.get_data(data.OffsetToData, data.Size)
        levels = [element for element in ElementTree.fromstring(text).iter()
                  if local_name(element.tag) == "requestedExecutionLevel"]
        self.assertEqual(len(levels), 1)
        self.assertEqual(levels[0].attrib, {"level": "asInvoker", "uiAccess": "false"})
        self.assertEqual(len(kinds[RT_VERSION].directory.entries), 1)

    def version_strings(self):
        strings = {}
        for info in self.pe.FileInfo[0]:
            for table in getattr(info, "StringTable", []):
                strings.update({key.decode("utf-8"): value.decode("utf-8") for key, value in table.entries.items()})
        return strings

    def test_its_version_resource_names_the_compiler_the_machine_and_the_symbols(self):
        # A program database, or a debug file, and which: the file the DLL itself names.
        named = program_databases(self.pe) + [name for name, _ in debug_links(self.pe)]
        self.assertEqual(len(named), 1, f"the DLL names {named}")
        description = self.version_strings().get("Comments", "")
        match = BUILD_DESCRIPTION.fullmatch(description)
        self.assertIsNotNone(match, f"Comments: {description!r}")
        self.assertEqual((match["kind"], match["machine"], match["symbols"]), (COMPILER_KIND, MACHINE, named[0]))

    def test_its_version_resource_names_the_project_version(self):
        major, minor, patch = (int(part) for part in VERSION.split("."))
        fixed = self.pe.VS_FIXEDFILEINFO[0]
        self.assertEqual((fixed.FileVersionMS, fixed.FileVersionLS), ((major << 16) | minor, patch << 16))
        self.assertEqual((fixed.ProductVersionMS, fixed.ProductVersionLS), ((major << 16) | minor, patch << 16))
        self.assertEqual(fixed.FileType, 2, "VFT_DLL")
        strings = self.version_strings()
        self.assertEqual([name for name in VERSION_STRINGS if not strings.get(name)], [], "missing strings")
        self.assertEqual((strings["FileVersion"], strings["ProductVersion"]), (VERSION, VERSION))
        self.assertEqual((strings["ProductName"], strings["InternalName"], strings["OriginalFilename"]),
                         ("Quillon", "Quillon", "Quillon.dll"))
        self.assertIn("The Quillon authors", strings["LegalCopyright"])

    def test_its_header_gives_the_image_version_and_the_oldest_windows_its_imports_load_on(self):
        header = self.pe.OPTIONAL_HEADER
        major, minor, _ = (int(part) for part in VERSION.split("."))
        self.assertEqual((header.MajorImageVersion, header.MinorImageVersion), (major, minor))
        claimed = tuple(int(part) for part in MINIMUM_WINDOWS.split("."))
        self.assertEqual((header.MajorOperatingSystemVersion, header.MinorOperatingSystemVersion), claimed)
        self.assertEqual((header.MajorSubsystemVersion, header.MinorSubsystemVersion), claimed)
        api_sets = {dll.lower() for dll, _ in imported_names(self.pe) if API_SET.match(dll.lower())}
        self.assertEqual(sorted(api_sets - set(API_SET_WINDOWS)), [], "API sets of unknown Windows version")
        needed = max([API_SET_WINDOWS[name] for name in api_sets] + [(6, 0)])
        self.assertEqual(claimed, needed, "the oldest Windows that has every imported API set")

    def test_takes_address_space_layout_randomisation_and_no_execute_protection(self):
        flags = self.pe.OPTIONAL_HEADER.DllCharacteristics
        self.assertTrue(flags & DYNAMIC_BASE, "no ASLR")
        self.assertTrue(flags & NX_COMPAT, "no NX")
        if MACHINE != "x86":
            self.assertTrue(flags & HIGH_ENTROPY_VA, "no high-entropy ASLR")
        # A relocatable image needs its relocations to move.
        self.assertFalse(self.pe.FILE_HEADER.IMAGE_FILE_RELOCS_STRIPPED)


if __name__ == "__main__":
    if len(sys.argv) != 6 or sys.argv[2] not in MACHINES:
        sys.exit(__doc__)
    COMPILER_KIND = sys.argv.pop()
    MINIMUM_WINDOWS = sys.argv.pop()
    VERSION = sys.argv.pop()
    MACHINE = sys.argv.pop()
    LIBRARY_PATH = sys.argv.pop()
    unittest.main(verbosity=2)
