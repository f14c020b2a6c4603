"""A stack recorded inside a Quillon export under Wine, resolved through the symbols that
ship beside the DLL, as a crash in a host's dump is: the stack probe stops inside
LaunchImageViewer where the library writes "File not found" to the debugger output and
records the library's frames as offsets into the DLL; each offset is resolved here outside
Wine, through the program database (llvm-symbolizer) or through the debug file that the
DLL's .gnu_debuglink names (the toolchain's addr2line, which follows the link). The
innermost frame must be the launch preparation at the very line of that output call, and
every frame a function at a source line. With a program database, the system's symbol
handler inside the probe's process must have resolved the innermost frame the same way (as
a host's crash handler would; Wine's handler does not follow a PE file's debug link, so for
a debug file what it found is only shown). Without the symbols the tools have at best the
export table, which knows no lines: the check fails.

    check_symbolised_stack.py pdb|debuglink QUILLON_DLL SYMBOLIZER LAUNCH_SOURCE -- PROBE_COMMAND...
"""

import os
import re
import subprocess
import sys
import tempfile

import pefile

# The call in the launch preparation where the probe stops.
STOP_CALL = "OutputDebugStringW(FileNotFound)"


def recorded_frames(command):
    """The probe's frames, innermost first. Its output goes to a file, never a pipe: a
    process that inherited a pipe (Wine's server) would hold it open after the probe ended."""
    with tempfile.TemporaryFile(mode="w+") as output:
        probe = subprocess.run(command, stdout=output, stderr=subprocess.STDOUT, timeout=240)
        output.seek(0)
        text = output.read()
    if probe.returncode != 0:
        sys.exit(f"the stack probe failed ({probe.returncode}):\n{text}")
    # Quillon.dll+0xOFFSET function|file:line, as the system's symbol handler gave them.
    frames = [(int(offset, 16), handler_view.split("|", 1))
              for offset, handler_view in re.findall(r"^Quillon\.dll\+0x([0-9a-f]+) (.*\|.*)$", text, re.MULTILINE)]
    if not frames:
        sys.exit(f"the stack probe recorded no frame inside Quillon.dll:\n{text}")
    return frames


def resolve(kind, symbolizer, dll, address):
    """(function, file, line) for each function at address, the innermost inlined one first."""
    if kind == "pdb":
        command = [symbolizer, "--inlines", f"--obj={dll}", f"{address:#x}"]
    else:
        command = [symbolizer, "--functions", "--demangle", "--inlines", "-e", dll, f"{address:#x}"]
    lines = subprocess.run(command, capture_output=True, text=True, check=True).stdout.splitlines()
    lines = [line for line in lines if line.strip()]
    chain = []
    for function, place in zip(lines[0::2], lines[1::2]):
        # file:line, with a column after it from llvm-symbolizer, a discriminator from addr2line.
        match = re.match(r"^(.*?):(\d+)(?::\d+)?(?: \(discriminator \d+\))?$", place)
        chain.append((function, match.group(1) if match else "??", int(match.group(2)) if match else 0))
    return chain


def names(function, name):
    # Demangled (quillon::launch::PrepareViewerLaunch(...)), decorated (LaunchImageViewer@12)
    # or, where addr2line leaves an x86 symbol's leading underscore off and cannot demangle
    # it, mangled (ZN7quillon6launch19PrepareViewerLaunchE...).
    return re.search(rf"(^|::|\d){name}(\(|@|E|$)", function) is not None


def main():
    if len(sys.argv) < 7 or sys.argv[1] not in ("pdb", "debuglink") or sys.argv[5] != "--":
        sys.exit(__doc__)
    kind, dll, symbolizer, launch_source = sys.argv[1:5]
    command = sys.argv[6:]
    with open(launch_source, encoding="utf-8") as source:
        stop_lines = [number for number, line in enumerate(source, 1) if STOP_CALL in line]
    if len(stop_lines) != 1:
        sys.exit(f"{STOP_CALL} is not on exactly one line of {launch_source}")

    base = pefile.PE(dll, fast_load=True).OPTIONAL_HEADER.ImageBase
    frames = recorded_frames(command)
    offsets = [offset for offset, _ in frames]
    stack = []
    for offset, (handler_function, handler_place) in frames:
        # A return address: the call lies just before it.
        chain = resolve(kind, symbolizer, dll, base + offset - 1)
        stack.append(chain)
        print(f"Quillon.dll+{offset:#x}")
        for function, path, line in chain:
            print(f"    {function}  {path}:{line}")
        print(f"    (the system's symbol handler under Wine: {handler_function}  {handler_place})")

    stop = f"{os.path.basename(launch_source)}:{stop_lines[0]}"
    function, path, line = stack[0][0]
    failures = []
    # A program database names the file by its path in the source tree, with backslashes.
    file_name = re.split(r"[\\/]", path)[-1]
    if not (names(function, "PrepareViewerLaunch") and f"{file_name}:{line}" == stop):
        failures.append(f"the innermost frame is {function} at {path}:{line}, not the launch preparation at {stop}")
    if kind == "pdb":
        handler_function, handler_place = frames[0][1]
        # The handler's file name is a Windows path.
        if not (names(handler_function, "PrepareViewerLaunch") and re.split(r"[\\/]", handler_place)[-1] == stop):
            failures.append(f"the system's symbol handler took the innermost frame for {handler_function} at "
                            f"{handler_place}, not the launch preparation at {stop}")
    # How many frames follow the innermost one depends on the compiler: the walk follows
    # frame pointers on x86, which optimised code does not always keep, and an export that
    # ends by jumping on to the next function leaves no frame of its own. Each one found
    # is a function of the library at a line of its sources.
    for offset, chain in zip(offsets, stack):
        if any(path == "??" or line == 0 or function == "??" for function, path, line in chain):
            failures.append(f"Quillon.dll+{offset:#x} does not resolve to a function and a line")
    if failures:
        sys.exit("\n".join(failures))
    print(f"{len(stack)} frames in Quillon.dll resolved through its {kind} symbols")


if __name__ == "__main__":
    main()
