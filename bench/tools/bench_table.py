"""Runs every benchmark of the library and prints one table: each figure against its
baseline of the same run (medians of repeated runs in random order), its target, and
whether it is met. Exits 1 when a target is missed.

    bench_table.py NATIVE_BUILD PE32_BUILD [--repetitions N]
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

import pefile

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LIBRARY_OBJECT = "libQuillon.so"


def run(command, **options):
    return subprocess.run(command, check=True, capture_output=True, text=True, **options).stdout


def google_benchmarks(native, repetitions):
    """Median real time (ns) of each benchmark, by its name without the time suffix."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        run([os.path.join(native, "bench", "quillon_bench"), f"--benchmark_repetitions={repetitions}",
             "--benchmark_enable_random_interleaving=true", "--benchmark_report_aggregates_only=false",
             f"--benchmark_out={out.name}", "--benchmark_out_format=json", "--benchmark_format=json"])
        report = json.load(open(out.name))
    times = {}
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
    for entry in report["benchmarks"]:
        if entry.get("run_type") != "iteration":
            continue
        if "error_occurred" in entry and entry["error_occurred"]:
            sys.exit(f"{entry['name']}: {entry.get('error_message')}")
        name = entry["run_name"].removesuffix("/real_time")
        times.setdefault(name, []).append(entry["real_time"] * scale[entry["time_unit"]])
    return {name: statistics.median(values) for name, values in times.items()}


def share_memory(native, entries):
    out = run([os.path.join(native, "bench", "quillon_share_profile"), "memory", str(entries)])
    return {key: int(value) for key, value in (line.split() for line in out.splitlines())}


def share_instructions(native, entries):
    """The library's own instructions (those of its shared object) in one share."""
    with tempfile.TemporaryDirectory() as folder:
        profile = os.path.join(folder, "callgrind.out")
        run(["valgrind", "--tool=callgrind", "--collect-atstart=no", f"--callgrind-out-file={profile}",
             os.path.join(native, "bench", "quillon_share_profile"), "instructions", str(entries)])
        annotated = run(["callgrind_annotate", "--threshold=100", "--inclusive=no", profile])
    total = 0
    for line in annotated.splitlines():
        if line.rstrip().endswith(f"{LIBRARY_OBJECT}]"):
            total += int(line.split()[0].replace(",", ""))
    return total


def wine_load(pe32, rounds, cycles):
    provider = os.path.join(pe32, "sim", "provider", "QuillonSimProvider.dll")
    environment = dict(os.environ, QUILLON_DLL=os.path.join(pe32, "boundary", "Quillon.dll"),
                       QUILLON_IDLE_DLL=os.path.join(pe32, "bench", "wine", "QuillonIdle.dll"),
                       QUILLON_SIM_PROVIDER=provider)
    out = run(["bash", os.path.join(SOURCE, "scripts", "wine-prefix.sh"), os.path.join(pe32, "wineprefix"), provider,
               os.path.join(pe32, "bench", "wine", "quillon_load_bench.exe"), str(rounds), str(cycles)],
              env=environment)
    return {key: float(value) for key, value in (line.split() for line in out.splitlines())}


def dll_facts(pe32):
    path = os.path.join(pe32, "boundary", "Quillon.dll")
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

    def absolute(self, number, what, measured, target, unit):
        self.rows.append((number, what, f"{measured:,.0f} {unit}", "-", "-", f"<= {target:,} {unit}",
                          measured <= target))

    def print(self):
        header = ("#", "what", "figure", "baseline", "ratio", "target", "met")
        cells = [header] + [row[:6] + ("yes" if row[6] else "NO",) for row in self.rows]
        widths = [max(len(str(row[i])) for row in cells) for i in range(len(header))]
        for index, row in enumerate(cells):
            print("| " + " | ".join(str(cell).ljust(width) for cell, width in zip(row, widths)) + " |")
            if index == 0:
                print("|" + "|".join("-" * (width + 2) for width in widths) + "|")

    def all_met(self):
        return all(row[6] for row in self.rows)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("native")
    parser.add_argument("pe32")
    parser.add_argument("--repetitions", type=int, default=7)
    parser.add_argument("--wine-rounds", type=int, default=9)
    parser.add_argument("--wine-cycles", type=int, default=200)
    arguments = parser.parse_args()

    print(f"running the native benchmarks, {arguments.repetitions} repetitions each in random order...",
          file=sys.stderr, flush=True)
    times = google_benchmarks(arguments.native, arguments.repetitions)
    print("profiling a share under callgrind...", file=sys.stderr, flush=True)
    instructions = share_instructions(arguments.native, 10000)
    print("measuring a share's memory...", file=sys.stderr, flush=True)
    memory = share_memory(arguments.native, 100000)
    print("loading the DLLs under Wine...", file=sys.stderr, flush=True)
    load = wine_load(arguments.pe32, arguments.wine_rounds, arguments.wine_cycles)

    def per_entry(name, size):
        return times[f"{name}/{size}"] / size

    table = Table()
    for size in (1000, 100000, 1000000):
        table.ratio("1", f"ReadNextPath, list of {size:,}, per entry", per_entry("path_list/library", size),
                    per_entry("path_list/baseline", size), 1.15, unit="ns")
    table.growth("1", "ReadNextPath per entry, 1,000,000 vs 100,000", per_entry("path_list/library", 1000000),
                 per_entry("path_list/library", 100000), 0.10, "ns")
    for case, what in (("append_release", "Append x100,000, then release"),
                       ("iterate", "First/MoveNext/get_Current x100,000"), ("get_many", "GetMany in blocks of 64"),
                       ("get_at", "GetAt x100,000"), ("index_of", "IndexOf of an absent item")):
        table.ratio("2", f"Vector: {what}", times[f"vector_{case}/library/100000"],
                    times[f"vector_{case}/baseline/100000"], 1.10)
    for size in (1000, 10000, 100000):
        table.ratio("3", f"share of {size:,}, per entry", per_entry("share/library", size),
                    per_entry("share/baseline", size), 1.30)
    table.growth("3", "share per entry, 100,000 vs 1,000", per_entry("share/library", 100000),
                 per_entry("share/library", 1000), 0.10, "ns")
    table.absolute("3b", "library instructions per share entry (10,000)", instructions / 10000, 1500, "instr")
    for size in (1000, 10000):
        table.ratio("3c", f"share of {size:,} from the UI thread, handlers in its apartment vs on the completing "
                    "thread, per entry", per_entry("share_delivery/library", size),
                    per_entry("share_delivery/baseline", size), 1.50, unit="ns")
    table.growth("3c", "share per entry from the UI thread in its apartment, 10,000 vs 1,000",
                 per_entry("share_delivery/library", 10000), per_entry("share_delivery/library", 1000), 0.10, "ns")
    table.ratio("4", "LaunchImageViewer, synchronous part", times["launch/library/1"], times["launch/baseline/1"],
                1.20)
    beyond = memory["peak_bytes"] - memory["text_copies_bytes"]
    table.ratio("5", "share of 100,000: peak beyond items and text copies", beyond, memory["pointer_bytes"], 1.50,
                unit="bytes")
    table.ratio("6", "Wine: load, both exports, unload", load["library_us"] * 1e3, load["idle_us"] * 1e3, 1.10)
    table.print()

    print()
    minimal = times["vector_iterate/minimal_iterator/100000"]
    print(f"2: the least any iterator can do, the same two interface calls per element, takes {minimal / 1e3:,.2f} us: "
          f"{minimal / times['vector_iterate/baseline/100000']:.3f}x the baseline; the library's iterator is "
          f"{times['vector_iterate/library/100000'] / minimal:.3f}x that")
    print(f"5: the peak with the copies of the three texts ({memory['text_copies_bytes']:,} bytes) is "
          f"{memory['peak_bytes']:,} bytes")
    print(f"6: the platform calls of one cycle, made directly, take {load['platform_calls_us']:,.1f} us; the "
          f"library's cycle less them is {(load['library_us'] - load['platform_calls_us']) / load['idle_us']:.3f}x "
          "the do-nothing DLL's")
    size, imports = dll_facts(arguments.pe32)
    print(f"Quillon.dll (pe32, release): {size:,} bytes ({size / 1024:.1f} KiB); imports:")
    for dll, names in imports:
        print(f"  {dll}: {', '.join(names)}")
    return 0 if table.all_met() else 1


if __name__ == "__main__":
    sys.exit(main())
