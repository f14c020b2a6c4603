#!/usr/bin/env python3
"""Writes the simulation's stub bases from the ABI headers.

A stub base derives from one interface and answers each of its slots with NotSimulated
(sim/classes/stubs/stub_of.h): E_NOTIMPL, every out-parameter emptied. The slots are read
from platform/abi/*.h, so a slot added there needs nothing here; the interfaces that get a
stub are listed in sim/classes/stubs/interfaces.txt, each line an ABI header and some of
its interfaces.

usage: generate_stub_bases.py SOURCE_DIR INTERFACE_LIST OUTPUT_DIR
Writes OUTPUT_DIR/sim/classes/stubs/<header> for each header the list names and
OUTPUT_DIR/sim/classes/stubs.h, which includes them all.
"""

import pathlib
import re
import sys

ABI_NAMESPACE = re.compile(r"namespace quillon::abi \{(.*?)\}  // namespace quillon::abi", re.S)
STRUCT = re.compile(r"(?:template\s*<([^>]*)>\s*)?struct\s+(\w+)\s*(:[^{;]*)?([{;])")
ENUM = re.compile(r"\benum\s+(?:class\s+)?(\w+)")
ALIAS = re.compile(r"\busing\s+(\w+)\s*=\s*([^;]+);")
VIRTUAL = re.compile(r"\bvirtual\b")
SLOT = re.compile(r"virtual\s+HRESULT\s+QUILLON_STDCALL\s+(\w+)\s*\(([^)]*)\)\s*noexcept\s*=\s*0\s*;")
COMMENT = re.compile(r"//[^\n]*")
IDENTIFIER = re.compile(r"(?<![\w:])([A-Za-z_]\w*)")


class Failure(Exception):
    pass


class Interface:
    def __init__(self, name, template, body, header):
        self.name = name
        self.template = template  # "class Result", or None
        self.body = body
        self.header = header


class Abi:
    """What the ABI headers declare: the names in quillon::abi, which of them are
    interfaces, and the body of each interface defined."""

    def __init__(self, source_dir):
        self.names = set()
        self.interface_names = set()
        self.interfaces = {}
        aliases = []
        texts = [(None, (source_dir / "platform/types.h").read_text())]
        for header in sorted((source_dir / "platform/abi").glob("*.h")):
            texts.append((header.name, header.read_text()))
        for header, text in texts:
            for block in ABI_NAMESPACE.findall(text):
                self._read_block(header, block, aliases)
        # An alias of an interface (or of an instance of a generic one) is an interface too.
        for name, target in aliases:
            if not target.strip().endswith("*") and self._head(target) in self.interface_names:
                self.interface_names.add(name)

    def _read_block(self, header, block, aliases):
        block = COMMENT.sub("", block)
        self.names.update(ENUM.findall(block))
        for name, target in ALIAS.findall(block):
            self.names.add(name)
            if header is not None:
                aliases.append((name, target))
        for match in STRUCT.finditer(block):
            template, name, base, opening = match.groups()
            self.names.add(name)
            if header is None:
                continue  # the plain types beside the ABI: none of them is an interface
            # Interfaces are what the headers derive or only declare; value structures are
            # defined without a base.
            if base is not None or opening == ";":
                self.interface_names.add(name)
            if opening == "{" and base is not None:
                end = block.index("};", match.end())
                self.interfaces[name] = Interface(name, template, block[match.end() : end], header)

    @staticmethod
    def _head(type_text):
        found = IDENTIFIER.search(type_text)
        return found.group(1) if found else ""

    def qualified(self, type_text):
        return IDENTIFIER.sub(lambda m: "abi::" + m.group(1) if m.group(1) in self.names else m.group(1), type_text)

    def is_out(self, type_text):
        """Whether a parameter hands a value out: a pointer to a pointer, or a pointer to
        anything but an interface (which is a parameter handed in)."""
        text = type_text.replace(" ", "")
        if text.endswith("**"):
            return True
        return text.endswith("*") and self._head(text) not in self.interface_names


def split_parameters(text):
    """The parameters of a slot, split at the commas outside template arguments."""
    parameters, depth, current = [], 0, ""
    for character in text:
        depth += {"<": 1, ">": -1}.get(character, 0)
        if character == "," and depth == 0:
            parameters.append(current)
            current = ""
        else:
            current += character
    if current.strip():
        parameters.append(current)
    return [" ".join(p.split()) for p in parameters]


def stub_slot(abi, interface, slot, parameter_text):
    declared, outs = [], []
    for parameter in split_parameters(parameter_text):
        found = re.fullmatch(r"(.*?[\w*&>])\s*\b(\w+)", parameter)
        if found is None or not found.group(1).strip():
            raise Failure(f"{interface.header}: {interface.name}::{slot}: a parameter without a name: '{parameter}'")
        type_text, name = found.group(1).strip(), found.group(2)
        if abi.is_out(type_text):
            declared.append(f"{abi.qualified(type_text)} {name}")
            outs.append(name)
        else:
            declared.append(abi.qualified(type_text))
    face = abi.qualified(interface.name + (f"<{template_arguments(interface)}>" if interface.template else ""))
    return (
        f"  HRESULT QUILLON_STDCALL {slot}({', '.join(declared)}) noexcept override {{\n"
        f"    return NotSimulated<{face}>({', '.join(outs)});\n"
        f"  }}\n"
    )


def template_arguments(interface):
    return ", ".join(p.split()[-1] for p in interface.template.split(","))


def stub_base(abi, interface):
    slots = SLOT.findall(interface.body)
    if len(slots) != len(VIRTUAL.findall(interface.body)):
        raise Failure(f"{interface.header}: {interface.name} has a slot that is not 'virtual HRESULT QUILLON_STDCALL "
                      "Name(...) noexcept = 0;'")
    stub = interface.name[1:] + "Stub"
    face, stub_type = "abi::" + interface.name, stub
    if interface.template:
        arguments = template_arguments(interface)
        face += f"<{arguments}>"
        stub_type += f"<{arguments}>"
    template_line = f"template <{interface.template}>\n" if interface.template else ""
    specialization_line = template_line or "template <>\n"
    body = "".join(stub_slot(abi, interface, name, parameters) for name, parameters in slots)
    return (
        f"{template_line}struct {stub} : {face} {{\n{body}}};\n"
        f"{specialization_line}struct StubOf<{face}> {{\n  using type = {stub_type};\n}};\n"
    )


def read_list(path):
    """The list: an ABI header and the interfaces of it that get a stub, on each line."""
    headers = {}
    for number, line in enumerate(path.read_text().splitlines(), 1):
        words = line.split("#", 1)[0].split()
        if not words:
            continue
        if len(words) < 2 or not words[0].endswith(".h"):
            raise Failure(f"{path}:{number}: not an ABI header and its interfaces: '{line}'")
        headers.setdefault(words[0], []).extend(words[1:])
    return headers


def main(source_dir, list_path, output_dir):
    abi = Abi(source_dir)
    headers = read_list(list_path)
    stubs_dir = output_dir / "sim/classes/stubs"
    stubs_dir.mkdir(parents=True, exist_ok=True)
    origin = f"// Generated by cmake/{pathlib.Path(__file__).name}"
    for header, names in headers.items():
        bases = []
        for name in names:
            interface = abi.interfaces.get(name)
            if interface is None or interface.header != header:
                raise Failure(f"{list_path}: {name} is not an interface defined in platform/abi/{header}")
            bases.append(stub_base(abi, interface))
        text = (
            f"{origin} from platform/abi/{header}: the stub bases of\n"
            "// its interfaces the simulation implements, every slot in the order of its interface.\n"
            "#pragma once\n\n"
            f'#include "platform/abi/{header}"\n'
            '#include "sim/classes/stubs/stub_of.h"\n\n'
            "namespace quillon::sim::classes {\n\n" + "\n".join(bases) + "\n}  // namespace quillon::sim::classes\n"
        )
        write_if_changed(stubs_dir / header, text)
    includes = "".join(f'#include "sim/classes/stubs/{header}"\n' for header in sorted(headers))
    write_if_changed(
        output_dir / "sim/classes/stubs.h",
        f"{origin} from platform/abi/: a stub base per interface\n"
        "// the simulation implements (sim/classes/stubs/stub_of.h says what a stub slot answers).\n"
        "#pragma once\n\n" + includes + '#include "sim/classes/stubs/stub_of.h"\n',
    )


def write_if_changed(path, text):
    # An unchanged header keeps its time, so that what includes it is not compiled again.
    if not path.exists() or path.read_text() != text:
        path.write_text(text)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    try:
        main(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3]))
    except Failure as failure:
        sys.exit(f"generate_stub_bases.py: {failure}")
