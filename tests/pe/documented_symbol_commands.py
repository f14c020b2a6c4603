"""The symbol commands that the documents give, as a host developer runs them from the
install folder: each command line of the code blocks in the Symbols section of
docs/host-guide.md, with the builds that the comment line above it names
("# pe32, pe64: the debug file itself" is for pe32 and pe64; a name may end in "*"; a
comment line without a colon names none). The
symbols check runs those of its build; the documents check holds every symbol command of
the documents to this form, so that none goes unrun.
"""

import fnmatch
import re

GUIDE = "docs/host-guide.md"
SECTION = "Symbols"
# The builds whose trees run the symbols check, as tests/pe/CMakeLists.txt names them: a
# command for none of them would go unrun.
CHECKED_BUILDS = ("pe32", "pe64", "pe32-clang", "msvc-clang-x86", "msvc-clang-x64", "msvc-clang-arm64")
# A command line that runs a tool reading symbols or the image's headers.
SYMBOL_TOOL = re.compile(r"^(?:[\w.-]+-)?(?:addr2line|objdump|llvm-symbolizer|llvm-pdbutil|nm|c\+\+filt)\b")
# The example address of a command: the last hexadecimal number on its line.
ADDRESS = re.compile(r"\b0x[0-9a-f]+\b")


def code_lines(text):
    """Every line of the code blocks of a Markdown text: indented by four spaces, or fenced."""
    lines = []
    fenced = False
    for line in text.splitlines():
        if line.startswith("```"):
            fenced = not fenced
        elif fenced:
            lines.append(line)
        elif line.startswith("    "):
            lines.append(line[4:])
    return lines


def symbol_tool_lines(text):
    return [line.strip() for line in code_lines(text) if SYMBOL_TOOL.match(line.strip())]


def guide_section(text):
    start = text.index(f"\n## {SECTION}\n")
    end = text.find("\n## ", start + 1)
    return text[start:end if end >= 0 else len(text)]


def symbol_commands(guide_text):
    """(builds, command) for each command line of the section's code blocks: builds are the
    names of the comment line above it, none for a command before any comment."""
    commands = []
    builds = ()
    for line in code_lines(guide_section(guide_text)):
        line = line.strip()
        if line.startswith("#"):
            if ":" in line:
                names = line[1:].split(":", 1)[0]
                builds = tuple(name.strip() for name in names.split(","))
        elif line:
            commands.append((builds, line))
    return commands


def is_for(builds, build):
    return any(fnmatch.fnmatchcase(build, pattern) for pattern in builds)


def example_address(command):
    """The address the command resolves, as the document gives it (None for none)."""
    found = ADDRESS.findall(command)
    return int(found[-1], 16) if found else None


def with_address(command, address):
    """The command with its example address replaced by address."""
    found = list(ADDRESS.finditer(command))
    last = found[-1]
    return command[:last.start()] + f"{address:#x}" + command[last.end():]
