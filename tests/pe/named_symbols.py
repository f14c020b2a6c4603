"""What a Quillon.dll says of the symbols that ship beside it: the program database its
CodeView entry names, or the debug file its .gnu_debuglink section names (with that file's
CRC-32). Read by the DLL check and the symbols check."""

import struct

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


def program_databases(pe):
    """The file name of each program database that a CodeView entry names."""
    return [entry.entry.PdbFileName.rstrip(b"\0").decode() for entry in getattr(pe, "DIRECTORY_ENTRY_DEBUG", [])
            if entry.struct.Type == IMAGE_DEBUG_TYPE_CODEVIEW]


def debug_links(pe):
    """(file name, CRC-32) of each .gnu_debuglink section: the name, padded with zeros to four
    bytes, then the CRC-32 of the file."""
    links = []
    for name, section in zip(section_names(pe), pe.sections):
        if name == ".gnu_debuglink":
            data = section.get_data()[:section.Misc_VirtualSize]
            file_name = data[:data.index(b"\0")].decode()
            (crc,) = struct.unpack_from("<I", data, (len(file_name) + 4) & ~3)
            links.append((file_name, crc))
    return links
