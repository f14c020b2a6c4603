"""Runs every benchmark of the library and prints one table: each figure against its
baseline of the same run (medians of repeated runs in random order), its target, and
whether it is met. Where taskset exists every run is pinned to the least busy cores, and
the machine's load is printed beside the table. Exits 1 when a target is missed.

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


def run(command, **options):
    return subprocess.run(PINNED + command, check=True, capture_output=True, text=True, **options).stdout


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


def google_benchmarks(native, repetitions, cases=None, seconds=None):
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
        run(command)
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


def share_instructions(native, entries):
    """The instructions of one share by object (the library's shared object, the profile
    program with the simulation, libc and the rest), user space only."""
    with tempfile.TemporaryDirectory() as folder:
        profile = os.path.join(folder, "callgrind.out")
        run(["valgrind", "--tool=callgrind", "--collect-atstart=no", f"--callgrind-out-file={profile}",
             os.path.join(native, "bench", "quillon_share_profile"), "instructions", str(entries)])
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
    """User and system seconds of the share profile's process: a share's cost in the kernel."""
    before = os.times()
    run([os.path.join(native, "bench", "quillon_share_profile"), "instructions", str(entries)])
    after = os.times()
    return after.children_user - before.children_user, after.children_system - before.children_system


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

    def ratio(self, number, what, measured, baseline, target, unit="us"):
        ratio = measured / baseline
        divisor = 1e3 if unit == "us" else 1
        self.rows.append((number, what, f"{measured / divisor:,.2f} {unit}", f"{baseline / divisor:,.2f} {unit}",
                          f"{ratio:.3f}x", f"<= {target:.2f}x", ratio <= target))

    def growth(self, number, what, measured, reference, tolerance, unit):
        """Time per entry at a large size against a small one: at most 1 + tolerance."""
        ratio = measured / reference
        self.rows.append((number, what, f"{measured:,.2f} {unit}", f"{reference:,.2f} {unit}", f"{ratio:.3f}x",
                          f"<= {1 + tolerance:.2f}x", ratio <= 1 + tolerance))

    def reference(self, number, what, measured, baseline, unit="us"):
        """A figure shown for what it tells, without a target."""
        divisor = 1e3 if unit == "us" else 1
        self.rows.append((number, what, f"{measured / divisor:,.2f} {unit}", f"{baseline / divisor:,.2f} {unit}",
                          f"{measured / baseline:.3f}x", "-", None))

    def absolute(self, number, what, measured, target, unit):
        self.rows.append((number, what, f"{measured:,.0f} {unit}", "-", "-", f"<= {target:,} {unit}",
                          measured <= target))

    def print(self):
        header = ("#", "what", "figure", "baseline", "ratio", "target", "met")
        cells = [header] + [row[:6] + ("-" if row[6] is None else "yes" if row[6] else "NO",) for row in self.rows]
        widths = [max(len(str(row[i])) for row in cells) for i in range(len(header))]
        for index, row in enumerate(cells):
            print("| " + " | ".join(str(cell).ljust(width) for cell, width in zip(row, widths)) + " |")
            if index == 0:
                print("|" + "|".join("-" * (width + 2) for width in widths) + "|")

    def all_met(self):
        return all(row[6] is not False for row in self.rows)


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
    if arguments.cores > 0 and shutil.which("taskset"):
        cores, busy = least_busy_cores(arguments.cores)
        PINNED[:] = ["taskset", "-c", ",".join(str(core) for core in cores)]
        pinning = ("pinned to cores " + ", ".join(f"{core} ({busy[core]:.0%} busy before)" for core in cores))
    elif arguments.cores == 0:
        pinning = "not pinned (--cores 0)"
    print(f"machine: {load_before}; {pinning}", file=sys.stderr, flush=True)

    print(f"running the native benchmarks, {arguments.repetitions} repetitions each in random order...",
          file=sys.stderr, flush=True)
    times = google_benchmarks(arguments.native, arguments.repetitions, "-^vector_")
    # The collection's cases differ by a few instructions in tens: they run by themselves,
    # many short repetitions interleaved, so that the machine's changing load reaches the
    # library and the least vector alike.
    print(f"running the collection's benchmarks, {arguments.collection_repetitions} short repetitions each in "
          "random order...", file=sys.stderr, flush=True)
    times.update(google_benchmarks(arguments.native, arguments.collection_repetitions, "^vector_", 0.1))
    print("profiling a share under callgrind...", file=sys.stderr, flush=True)
    instructions = share_instructions(arguments.native, 10000)
    user_seconds, system_seconds = share_times(arguments.native, 10000)
    print("measuring a share's memory...", file=sys.stderr, flush=True)
    memory = share_memory(arguments.native, 100000)
    print("loading the DLLs under Wine...", file=sys.stderr, flush=True)
    load = wine_load(arguments.pe32, arguments.wine_rounds, arguments.wine_cycles)

    def per_entry(name, size):
        return times[f"{name}/{size}"] / size

    table = Table()
    for size in (1000, 100000, 1000000):
        table.ratio("1", f"ReadNextPath, list of {size:,}, per entry, vs a vectorised scan", per_entry("path_list/library", size),
                    per_entry("path_list/baseline", size), 1.50, unit="ns")
    table.growth("1", "ReadNextPath per entry, 1,000,000 vs 100,000", per_entry("path_list/library", 1000000),
                 per_entry("path_list/library", 100000), 0.10, "ns")
    vector_cases = (("append_release", "Append x100,000, then release"),
                    ("iterate", "First/MoveNext/get_Current x100,000"), ("get_many", "GetMany in blocks of 64"),
                    ("get_at", "GetAt x100,000"), ("index_of", "IndexOf of an absent item"))
    for case, what in vector_cases:
        table.ratio("2", f"Vector: {what}, vs the least vector", times[f"vector_{case}/library/100000"],
                    times[f"vector_{case}/minimal/100000"], 1.10)
    for size in (1000, 10000, 100000):
        table.ratio("3", f"end to end: share of {size:,} through the simulation, per entry",
                    per_entry("share/library", size), per_entry("share/baseline", size), 1.30)
    table.growth("3", "share per entry, 100,000 vs 1,000", per_entry("share/library", 100000),
                 per_entry("share/library", 1000), 0.10, "ns")
    library_instructions = instructions.get(LIBRARY_OBJECT, 0)
    table.absolute("3b", "library instructions per share entry (10,000)", library_instructions / 10000, 1500, "instr")
    for size in (1000, 10000):
        table.ratio("3c", f"share of {size:,} from the UI thread, handlers in its apartment vs on the completing "
                    "thread, per entry", per_entry("share_delivery/library", size),
                    per_entry("share_delivery/baseline", size), 1.50, unit="ns")
    table.growth("3c", "share per entry from the UI thread in its apartment, 10,000 vs 1,000",
                 per_entry("share_delivery/library", 10000), per_entry("share_delivery/library", 1000), 0.10, "ns")
    table.ratio("4", "LaunchImageViewer, synchronous part, vs the same calls", times["launch/library/1"],
                times["launch/baseline/1"], 1.15)
    beyond = memory["peak_bytes"] - memory["text_copies_bytes"]
    table.ratio("5", "share of 100,000: peak beyond items and text copies", beyond, memory["pointer_bytes"], 1.50,
                unit="bytes")
    table.ratio("6", "Wine: load, both exports, unload, vs the same platform calls", load["library_us"] * 1e3,
                load["idle_us"] * 1e3, 1.05)
    table.reference("6", "Wine: load and unload alone, Quillon.dll vs a minimal DLL", load["load_library_us"] * 1e3,
                    load["load_minimal_us"] * 1e3)
    table.reference("6", "Wine: load and unload alone, the baseline DLL vs a minimal DLL", load["load_idle_us"] * 1e3,
                    load["load_minimal_us"] * 1e3)
    table.print()

    print()
    print(f"machine: before the run {load_before}, after it {machine_load()}; {pinning}; rows 1 and 2 timed by "
          "their thread's CPU time, the others by the wall clock")
    cached = per_entry("path_list/library", 1000) / per_entry("path_list/baseline", 1000)
    uncached = per_entry("path_list/library", 1000000) / per_entry("path_list/baseline", 1000000)
    print(f"1: both readers compare eight units a step in aligned 16-byte blocks (SSE2); the library's reader "
          f"answers a whole PathRead (its outcome, the folder and name views, where the next entry begins): "
          f"{cached:.2f}x where the list is in the caches (1,000 entries, about 120 KB), {uncached:.2f}x at "
          "1,000,000 entries, where both wait for memory")
    inline = ", ".join(f"{case.replace('_', ' ')} {times[f'vector_{case}/library/100000'] / times[f'vector_{case}/baseline/100000']:.3f}x"
                       for case, _ in vector_cases)
    print(f"2: against an inline std::vector loop with the same reference counting and no interface call: {inline}")
    total = sum(instructions.values())
    shares = ", ".join(f"{name} {count / total:.1%}" for name, count in
                       sorted(instructions.items(), key=lambda item: -item[1])[:4])
    print(f"3: an end-to-end figure, mostly the simulation's: of a share's user-space instructions (10,000 "
          f"entries, callgrind) {shares}; its process spent {user_seconds:.2f} s in user space and "
          f"{system_seconds:.2f} s in the kernel (the simulation's file lookups). The library's own cost is 3b.")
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
