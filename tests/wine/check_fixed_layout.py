"""A 64-bit program under the emulator runs with its address space laid out without
randomisation, so that the loader's heap can never cover the page where Wine maps the shared
user data (0x7ffe0000); where it did, the process ended before its first instruction. Seen
from outside while the program runs: the process's personality, and where its heap lies.

    check_fixed_layout.py PROGRAM [ARGUMENT ...]   (the emulator's command, then the program)
"""
import os
import subprocess
import sys
import time

ADDR_NO_RANDOMIZE = 0x0040000
SHARED_USER_DATA = 0x7FFE0000


def descendants(pid):
    """The process and every process below it."""
    found = [pid]
    for current in found:
        try:
            for task in os.listdir(f"/proc/{current}/task"):
                with open(f"/proc/{current}/task/{task}/children") as children:
                    found.extend(int(child) for child in children.read().split())
        except OSError:
            continue
    return found


def main():
    command = sys.argv[1:]
    if not command:
        sys.exit(__doc__)
    # The program runs as a child of the emulator's script, through setarch.
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seen = None
    deadline = time.monotonic() + 60
    while process.poll() is None and time.monotonic() < deadline:
        for pid in descendants(process.pid):
            try:
                # The loader, which soon names itself after the program: not the script's other
                # commands, nor setarch before it has set the layout and become the loader.
                with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                    name = os.path.basename(cmdline.read().split(b"\0")[0])
                if not (name.startswith(b"wine64") or name.lower().endswith(b".exe")):
                    continue
                with open(f"/proc/{pid}/personality") as personality:
                    flags = int(personality.read(), 16)
                with open(f"/proc/{pid}/maps") as maps:
                    heap = [line.split()[0] for line in maps if line.rstrip().endswith("[heap]")]
            except OSError:
                continue
            if heap:
                seen = (flags, heap[0])
                break
        if seen:
            break
    # The script passes the signal on to the program, and ends when it has.
    process.terminate()
    try:
        process.wait(timeout=30)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    if seen is None:
        sys.exit("the program never ran as a 64-bit Wine process")
    flags, heap = seen
    heap_end = int(heap.split("-")[1], 16)
    if not flags & ADDR_NO_RANDOMIZE:
        sys.exit(f"personality {flags:#x}: the address space is randomised (heap {heap})")
    if heap_end > SHARED_USER_DATA:
        sys.exit(f"heap {heap} reaches past the shared user data page")
    print(f"personality {flags:#x}, heap {heap}: laid out without randomisation")


if __name__ == "__main__":
    main()
