"""Runs every benchmark of the library and prints one table: each figure against its
baseline of the same run (medians of repeated runs in random order), how it is timed, its
target, and whether it is met. Where taskset exists every run is pinned to the least busy
cores (the delivery rows to one core and to two), and the machine's load is printed beside
the table. Exits 1 when a target is missed.

    bench_table.py NATIVE_BUILD PE32_BUILD [--repetitions N] [--collection-repetitions N] [--cores N]
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

import pefile
import shutil
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LIBRARY_OBJECT = "libQuillon.so"


# The command prefix that pins a run to the chosen cores; empty without taskset.
PINNED = []


def run(command, pinned=None, **options):
    prefix = PINNED if pinned is None else pinned
    return subprocess.run(prefix + command, check=True, capture_output=True, text=True, **options).stdout


def core_times():
    """(busy, total) jiffies of each core, from /proc/stat."""
    times = {}
    with open("/proc/stat") as stat:
        for line in stat:
            fields = line.split()
            if fields[0].startswith("cpu") and fields[0] != "cpu":
                values = [int(value) for value in fields[1:]]
                idle = values[3] + values[4]
                times[int(fields[0][3:])] = (sum(values) - idle, sum(values))
    return times


def least_busy_cores(count, seconds=1.0):
    """The count cores this process may use that were the least busy over a short look,
    with how busy each was."""
    allowed = os.sched_getaffinity(0)
    before = core_times()
    time.sleep(seconds)
    after = core_times()
    busy = {}
    for core in allowed:
        if core in before and core in after:
            total = after[core][1] - before[core][1]
            busy[core] = (after[core][0] - before[core][0]) / total if total else 0.0
    chosen = sorted(sorted(busy, key=lambda core: busy[core])[:count])
    return chosen, busy


def machine_load():
    with open("/proc/loadavg") as loadavg:
        one, five, fifteen = loadavg.read().split()[:3]
    return f"load average {one} {five} {fifteen} on {os.cpu_count()} cores"


def google_benchmarks(native, repetitions, cases=None, seconds=None, pinned=None):
    """Median time (ns) of each benchmark, by its name without the time suffix: the wall
    clock's for a case that waits for other threads (registered with real time), the CPU
    time of its one thread for any other."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        command = [os.path.join(native, "bench", "quillon_bench"), f"--benchmark_repetitions={repetitions}",
                   "--benchmark_enable_random_interleaving=true", "--benchmark_report_aggregates_only=false",
                   f"--benchmark_out={out.name}", "--benchmark_out_format=json", "--benchmark_format=json"]
        if cases:
            command.append(f"--benchmark_filter={cases}")
        if seconds:
            command.append(f"--benchmark_min_time={seconds}")
        run(command, pinned)
        report = json.load(open(out.name))
    times = {}
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
    for entry in report["benchmarks"]:
        if entry.get("run_type") != "iteration":
            continue
        if "error_occurred" in entry and entry["error_occurred"]:
            sys.exit(f"{entry['name']}: {entry.get('error_message')}")
        name = entry["run_name"].removesuffix("/real_time")
        clock = "real_time" if entry["run_name"].endswith("/real_time") else "cpu_time"
        times.setdefault(name, []).append(entry[clock] * scale[entry["time_unit"]])
    return {name: statistics.median(values) for name, values in times.items()}


def share_memory(native, entries):
    out = run([os.path.join(native, "bench", "quillon_share_profile"), "memory", str(entries)])
    return {key: int(value) for key, value in (line.split() for line in out.splitlines())}


def share_instructions(native, entries, mode="instructions"):
    """The instructions of one share by object (the library's shared object, the profile
    program with the simulation, libc and the rest), user space only: from the call until
    the sheet has read every item, the sheet's reading on its worker included (callgrind
    counts each thread apart: the reading is collected by its function)."""
    with tempfile.TemporaryDirectory() as folder:
        profile = os.path.join(folder, "callgrind.out")
        run(["valgrind", "--tool=callgrind", "--collect-atstart=no", "--toggle-collect=*ReadItems*",
             f"--callgrind-out-file={profile}", os.path.join(native, "bench", "quillon_share_profile"), mode,
             str(entries)])
        annotated = run(["callgrind_annotate", "--threshold=100", "--inclusive=no", profile])
    by_object = {}
    for line in annotated.splitlines():
        line = line.rstrip()
        if not line.endswith("]") or "[" not in line:
            continue
        count = line.split()[0].replace(",", "")
        if not count.isdigit():
            continue
        name = os.path.basename(line[line.rindex("[") + 1:-1])
        by_object[name] = by_object.get(name, 0) + int(count)
    return by_object


def share_times(native, entries):
    """Where a share's process spends its seconds: making the scenario's files, the share
    itself (user and kernel, as the process counts them), and all of it (the rest is the
    start, the reset and the files' removal at exit)."""
    before = os.times()
    out = run([os.path.join(native, "bench", "quillon_share_profile"), "times", str(entries)])
    after = os.times()
    times = {key: float(value) for key, value in (line.split() for line in out.splitlines())}
    times["process_user_seconds"] = after.children_user - before.children_user
    times["process_kernel_seconds"] = after.children_system - before.children_system
    return times


def wine_hop(pe32, rounds, trips, pinned):
    provider = os.path.join(pe32, "sim", "provider", "QuillonSimProvider.dll")
    out = run(["bash", os.path.join(SOURCE, "scripts", "wine-prefix.sh"), os.path.join(pe32, "wineprefix"), provider,
               os.path.join(pe32, "bench", "wine", "quillon_hop_bench.exe"), str(rounds), str(trips)], pinned)
    return float(out.split()[1])


def wine_load(pe32, rounds, cycles):
    provider = os.path.join(pe32, "sim", "provider", "QuillonSimProvider.dll")
    environment = dict(os.environ, QUILLON_DLL=os.path.join(pe32, "boundary", "Quillon.dll"),
                       QUILLON_IDLE_DLL=os.path.join(pe32, "bench", "wine", "QuillonIdle.dll"),
                       QUILLON_MINIMAL_DLL=os.path.join(pe32, "bench", "wine", "QuillonMinimal.dll"),
                       QUILLON_SIM_PROVIDER=provider)
    out = run(["bash", os.path.join(SOURCE, "scripts", "wine-prefix.sh"), os.path.join(pe32, "wineprefix"), provider,
               os.path.join(pe32, "bench", "wine", "quillon_load_bench.exe"), str(rounds), str(cycles)],
              env=environment)
    return {key: float(value) for key, value in (line.split() for line in out.splitlines())}


def dll_facts(pe32, path=os.path.join("boundary", "Quillon.dll")):
    path = os.path.join(pe32, path)
    pe = pefile.PE(path)
    imports = []
    for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []):
        names = sorted(symbol.name.decode() if symbol.name else f"#{symbol.ordinal}" for symbol in entry.imports)
        imports.append((entry.dll.decode(), names))
    return os.path.getsize(path), imports


class Table:
    def __init__(self):
        self.rows = []

    def add(self, number, what, timing, figure, baseline, ratio, target, met):
        self.rows.append((number, what, timing, figure, baseline, ratio, target, met))

    def ratio(self, number, what, timing, measured, baseline, target, unit="us"):
        """A figure against its baseline; target None shows it without one."""
        ratio = measured / baseline
        divisor = 1e3 if unit == "us" else 1
        self.add(number, what, timing, f"{measured / divisor:,.2f} {unit}", f"{baseline / divisor:,.2f} {unit}",
                 f"{ratio:.3f}x", "-" if target is None else f"<= {target:.2f}x",
                 None if target is None else ratio <= target)

    def growth(self, number, what, timing, measured, reference, tolerance, unit):
        """Time per entry at a large size against a small one: at most 1 + tolerance."""
        ratio = measured / reference
        self.add(number, what, timing, f"{measured:,.2f} {unit}", f"{reference:,.2f} {unit}", f"{ratio:.3f}x",
                 f"<= {1 + tolerance:.2f}x", ratio <= 1 + tolerance)

    def absolute(self, number, what, timing, measured, target, unit):
        """A figure on its own; target None shows it without one."""
        self.add(number, what, timing, f"{measured:,.0f} {unit}", "-", "-",
                 "-" if target is None else f"<= {target:,} {unit}", None if target is None else measured <= target)

    def print(self):
        header = ("#", "what (vs its baseline)", "timed by", "figure", "baseline", "ratio", "target", "met")
        cells = [header] + [row[:7] + ("-" if row[7] is None else "yes" if row[7] else "NO",) for row in self.rows]
        widths = [max(len(str(row[i])) for row in cells) for i in range(len(header))]
        for index, row in enumerate(cells):
            print("| " + " | ".join(str(cell).ljust(width) for cell, width in zip(row, widths)) + " |")
            if index == 0:
                print("|" + "|".join("-" * (width + 2) for width in widths) + "|")

    def all_met(self):
        return all(row[7] is not False for row in self.rows)


# How each row is timed, as the table says it.
THREAD_CPU = "its thread's CPU time"
COLLECTION_CPU = "its thread's CPU, 0.1 s runs"
WALL = "the wall clock"
CALLGRIND = "callgrind"
HEAP = "operator new"
WINE_WALL = "the wall clock, Wine"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("native")
    parser.add_argument("pe32")
    parser.add_argument("--repetitions", type=int, default=7)
    parser.add_argument("--collection-repetitions", type=int, default=31,
                        help="repetitions of the collection's cases, a tenth of a second each")
    parser.add_argument("--wine-rounds", type=int, default=9)
    parser.add_argument("--wine-cycles", type=int, default=200)
    parser.add_argument("--cores", type=int, default=2, help="how many cores to pin the runs to (0: none)")
    arguments = parser.parse_args()
    # The prefix remembers the provider's path as the tests register it, in full.
    arguments.native = os.path.abspath(arguments.native)
    arguments.pe32 = os.path.abspath(arguments.pe32)

    load_before = machine_load()
    pinning = "not pinned (no taskset)"
    # Row 3c runs on one core and on two: the least busy ones.
    one_core, two_cores = None, None
    if arguments.cores > 0 and shutil.which("taskset"):
        cores, busy = least_busy_cores(max(arguments.cores, 2))
        ranked = sorted(cores, key=lambda core: busy[core])
        chosen = sorted(ranked[:arguments.cores])
        PINNED[:] = ["taskset", "-c", ",".join(str(core) for core in chosen)]
        one_core = ["taskset", "-c", str(ranked[0])]
        two_cores = ["taskset", "-c", ",".join(str(core) for core in sorted(ranked[:2]))]
        pinning = ("pinned to cores " + ", ".join(f"{core} ({busy[core]:.0%} busy before)" for core in chosen))
    elif arguments.cores == 0:
        pinning = "not pinned (--cores 0)"
    print(f"machine: {load_before}; {pinning}", file=sys.stderr, flush=True)

    print(f"running the native benchmarks, {arguments.repetitions} repetitions each in random order...",
          file=sys.stderr, flush=True)
    times = google_benchmarks(arguments.native, arguments.repetitions, "-^vector_|^share_delivery|^thread_hop")
    # The collection's cases differ by a few instructions in tens: they run by themselves,
    # many short repetitions interleaved, so that the machine's changing load reaches the
    # library and the least vector alike.
    print(f"running the collection's benchmarks, {arguments.collection_repetitions} short repetitions each in "
          "random order...", file=sys.stderr, flush=True)
    times.update(google_benchmarks(arguments.native, arguments.collection_repetitions, "^vector_", 0.1))
    print("running the delivery benchmarks on one core and on two...", file=sys.stderr, flush=True)
    delivery = {}
    for cores, pinned in ((1, one_core), (2, two_cores)):
        delivery[cores] = google_benchmarks(arguments.native, arguments.repetitions, "^share_delivery|^thread_hop",
                                            pinned=pinned)
    print("profiling shares under callgrind...", file=sys.stderr, flush=True)
    instruction_sizes = (1000, 10000, 100000)
    instructions = {size: share_instructions(arguments.native, size) for size in instruction_sizes}
    baseline_instructions = share_instructions(arguments.native, 10000, "baseline-instructions")
    seconds = share_times(arguments.native, 10000)
    print("measuring a share's memory...", file=sys.stderr, flush=True)
    memory = share_memory(arguments.native, 100000)
    print("loading the DLLs under Wine...", file=sys.stderr, flush=True)
    load = wine_load(arguments.pe32, arguments.wine_rounds, arguments.wine_cycles)
    wine_hops = {cores: wine_hop(arguments.pe32, arguments.wine_rounds, 2000, pinned)
                 for cores, pinned in ((1, one_core), (2, two_cores))}

    def per_entry(name, size, source=times):
        return source[f"{name}/{size}"] / size

    def hop(cores):
        return per_entry("thread_hop/round_trip", 1000, delivery[cores]) / 2

    table = Table()
    for size in (1000, 100000, 1000000):
        table.ratio("1", f"ReadNextPath per entry, list of {size:,}, vs an SSE2 reader of one entry at a time",
                    THREAD_CPU, per_entry("path_list/library", size), per_entry("path_list/baseline", size), 1.50,
                    unit="ns")
    for size in (1000, 100000, 1000000):
        table.ratio("1", f"ReadNextPath per entry, list of {size:,}, vs the floor: an SSE2 scan for the terminator",
                    THREAD_CPU, per_entry("path_list/library", size), per_entry("path_list/floor", size), None,
                    unit="ns")
    for size in (1000, 100000, 1000000):
        table.ratio("1", f"a share's passes over a list of {size:,} (measure, copy, read), per entry, vs the floor",
                    THREAD_CPU, per_entry("path_list/share_passes", size), per_entry("path_list/floor", size),
                    None if size == 1000 else 3.00, unit="ns")
    for size in (100000, 1000000):
        table.ratio("1", f"the same, list of {size:,}, the copy into pages in use already, as the floor's are",
                    THREAD_CPU, per_entry("path_list/share_passes_reused", size), per_entry("path_list/floor", size),
                    3.00, unit="ns")
    table.growth("1", "ReadNextPath per entry, 1,000,000 vs 100,000", THREAD_CPU,
                 per_entry("path_list/library", 1000000), per_entry("path_list/library", 100000), 0.10, "ns")
    vector_cases = (("append_release", "Append x100,000, then release"),
                    ("iterate", "First/MoveNext/get_Current x100,000"), ("get_many", "GetMany in blocks of 64"),
                    ("get_at", "GetAt x100,000"), ("index_of", "IndexOf of an absent item"))
    for case, what in vector_cases:
        table.ratio("2", f"Vector: {what}, vs the least vector", COLLECTION_CPU,
                    times[f"vector_{case}/library/100000"], times[f"vector_{case}/minimal/100000"], 1.10)
    for size in (1000, 10000, 100000):
        table.ratio("3", f"a share of {size:,} through ShareThisList, per entry, vs the same work made directly",
                    WALL, per_entry("share/library", size), per_entry("share/baseline", size), 1.05)
    table.growth("3", "a share per entry, 100,000 vs 1,000", WALL, per_entry("share/library", 100000),
                 per_entry("share/library", 1000), 0.10, "ns")
    library_per_entry = {size: instructions[size].get(LIBRARY_OBJECT, 0) / size for size in instruction_sizes}
    for size in instruction_sizes:
        table.absolute("3b", f"the library's instructions per entry of a share of {size:,}, the sheet's reading "
                       "included", CALLGRIND, library_per_entry[size], 600, "instr")
    table.absolute("3b", "the same, share of 10,000, against the agreed target", CALLGRIND, library_per_entry[10000],
                   700, "instr")
    table.growth("3b", "the library's instructions per entry, most vs least of the three", CALLGRIND,
                 max(library_per_entry.values()), min(library_per_entry.values()), 0.05, "instr")
    for cores in (1, 2):
        for size in (1000, 10000):
            table.ratio("3c", f"a share of {size:,} from the UI thread, handlers in its apartment vs on the completing "
                        f"thread, per entry, {cores} core{'s' if cores > 1 else ''}", WALL,
                        per_entry("share_delivery/library", size, delivery[cores]),
                        per_entry("share_delivery/baseline", size, delivery[cores]), None if cores == 1 else 1.30,
                        unit="ns")
    table.growth("3c", "in its apartment per entry, 10,000 vs 1,000, 2 cores", WALL,
                 per_entry("share_delivery/library", 10000, delivery[2]),
                 per_entry("share_delivery/library", 1000, delivery[2]), 0.10, "ns")
    for cores in (1, 2):
        table.absolute("3c", f"a raw one-way hop between two threads, natively, {cores} core{'s' if cores > 1 else ''}",
                       WALL, hop(cores), None, "ns")
    for cores in (1, 2):
        table.absolute("3c", f"a raw one-way hop between two threads, under Wine, {cores} core{'s' if cores > 1 else ''}",
                       WINE_WALL, wine_hops[cores], None, "ns")
    table.ratio("4", "LaunchImageViewer, synchronous part, vs the same platform calls", WALL, times["launch/library/1"],
                times["launch/baseline/1"], 1.15)
    beyond = memory["peak_bytes"] - memory["text_copies_bytes"]
    table.ratio("5", "a share of 100,000: peak beyond the text copies, vs a pointer per entry", HEAP, beyond,
                memory["pointer_bytes"], 1.50, unit="bytes")
    table.ratio("6", "load, both exports, unload, vs a DLL making the same platform calls", WINE_WALL,
                load["library_us"] * 1e3, load["idle_us"] * 1e3, 1.05)
    table.ratio("6", "load and unload alone, Quillon.dll vs a minimal DLL", WINE_WALL, load["load_library_us"] * 1e3,
                load["load_minimal_us"] * 1e3, None)
    table.ratio("6", "load and unload alone, the baseline DLL vs a minimal DLL", WINE_WALL, load["load_idle_us"] * 1e3,
                load["load_minimal_us"] * 1e3, None)
    table.print()

    print()
    print(f"machine: before the run {load_before}, after it {machine_load()}; {pinning}")
    print("baselines: 1 an entry-at-a-time SSE2 reader checked to find the same entries, and the floor of any pass, "
          "one SSE2 scan of the whole list for its terminator; 2 the least vector through the same interface; "
          "3 the same lookups, collection type and simulated sheet without the library; 3c the same share with "
          "its handlers called on the completing threads; 4 the same platform calls; 5 a pointer per entry; "
          "6 a DLL built the same way whose exports make the same platform calls, and a minimal DLL")
    cached = per_entry("path_list/library", 1000) / per_entry("path_list/baseline", 1000)
    uncached = per_entry("path_list/library", 1000000) / per_entry("path_list/baseline", 1000000)
    floor = {size: per_entry("path_list/floor", size) for size in (1000, 100000, 1000000)}
    parts = ", ".join(
        f"{size:,}: measure {per_entry('path_list/measure', size) / floor[size]:.1f}x, read "
        f"{per_entry('path_list/library', size) / floor[size]:.1f}x, copy "
        f"{per_entry('path_list/copy_fresh', size) / floor[size]:.1f}x into new pages, "
        f"{per_entry('path_list/copy_reused', size) / floor[size]:.1f}x into pages in use"
        for size in (1000, 100000, 1000000))
    print(f"1: the library's reader compares 32 units a step, four aligned 16-byte blocks packed to a byte a unit, "
          f"the baseline eight units a step in aligned 16-byte blocks (both SSE2); the library's reader "
          f"answers a whole PathRead (its outcome, the folder and name views, where the next entry begins): "
          f"{cached:.2f}x where the list is in the caches (1,000 entries, about 120 KB), {uncached:.2f}x at "
          f"1,000,000 entries, where both wait for memory. A share's passes against the floor, each timed alone ({parts}; a copy "
          "into a new buffer of more than the allocator keeps pays for the first touch of each of its pages, "
          "which the floor's reading of resident pages does not)")
    inline = ", ".join(f"{case.replace('_', ' ')} {times[f'vector_{case}/library/100000'] / times[f'vector_{case}/baseline/100000']:.3f}x"
                       for case, _ in vector_cases)
    print(f"2: against an inline std::vector loop with the same reference counting and no interface call: {inline}")
    total = sum(instructions[10000].values())
    baseline_total = sum(baseline_instructions.values())
    shares = ", ".join(f"{name} {count / total:.1%}" for name, count in
                       sorted(instructions[10000].items(), key=lambda item: -item[1])[:4])
    rest = seconds["process_kernel_seconds"] - seconds["files_kernel_seconds"] - seconds["share_kernel_seconds"]
    print(f"3: an end-to-end figure, mostly the simulation's: of a share's user-space instructions (10,000 "
          f"entries, callgrind) {shares}; {total / 10000:,.0f} per entry through ShareThisList, {baseline_total / 10000:,.0f} "
          f"for the same work made directly ({total / baseline_total:.3f}x). Its process spent "
          f"{seconds['process_kernel_seconds']:.2f} s in the kernel: {seconds['files_kernel_seconds']:.2f} s making "
          f"the 10,000 files, {seconds['share_kernel_seconds']:.2f} s in the share (the simulation's file lookups) and "
          f"{rest:.2f} s in the rest (start, reset and the files' removal); in user space "
          f"{seconds['share_user_seconds']:.2f} s in the share of {seconds['process_user_seconds']:.2f} s. The library's "
          "own cost is 3b.")
    extra = {cores: per_entry("share_delivery/library", 10000, delivery[cores]) -
             per_entry("share_delivery/baseline", 10000, delivery[cores]) for cores in (1, 2)}
    print(f"3c: the apartment form passes each entry from a worker to the UI thread and back (two hops), the "
          f"completing-thread form from worker to worker (one); per entry of 10,000 it costs {extra[1]:,.0f} ns more "
          f"on one core ({extra[1] / hop(1):.1f} raw hops) and {extra[2]:,.0f} ns more on two "
          f"({extra[2] / hop(2):.1f} raw hops). Both run over the simulation's pool of workers")
    print(f"5: the peak with the copies of the three texts ({memory['text_copies_bytes']:,} bytes) is "
          f"{memory['peak_bytes']:,} bytes")
    part = load["library_us"] - load["idle_us"]
    image = load["load_library_us"] - load["load_idle_us"]
    own = (f"{part - image:,.1f} us the exports' own work" if part > image else
           "the exports' own work within the noise")
    print(f"6: the library's part of a cycle is {part:,.1f} us of {load['library_us']:,.1f} us: "
          f"{image:,.1f} us are the loader's for the larger image (its load and unload alone against the "
          f"baseline DLL's), {own}; a load and unload alone takes {load['load_library_us']:,.1f} us "
          f"(Quillon.dll), {load['load_idle_us']:,.1f} us (the baseline DLL) and {load['load_minimal_us']:,.1f} us "
          "(a minimal DLL: an entry point, no imports, no resources)")
    for name, path in (("Quillon.dll", os.path.join("boundary", "Quillon.dll")),
                       ("QuillonIdle.dll", os.path.join("bench", "wine", "QuillonIdle.dll")),
                       ("QuillonMinimal.dll", os.path.join("bench", "wine", "QuillonMinimal.dll"))):
        size, imports = dll_facts(arguments.pe32, path)
        print(f"{name} (pe32, release): {size:,} bytes ({size / 1024:.1f} KiB); imports:" + ("" if imports else " none"))
        for dll, names in imports:
            print(f"  {dll}: {', '.join(names)}")
    return 0 if table.all_met() else 1


if __name__ == "__main__":
    sys.exit(main())
