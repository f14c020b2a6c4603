// How the benchmark files register their cases: each case in a library form and a
// baseline form, named "<case>/<library|baseline>/<size>", so that the table pairs them.
// At the tiny scale (the test suite's run) every case runs once at a small size.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace quillon::bench {

struct Scale {
  bool tiny = false;

  // The sizes to run, or one small size at the tiny scale.
  std::vector<long> Sizes(std::vector<long> full) const { return tiny ? std::vector<long>{10} : full; }
};

// How a case is timed. A case whose work all runs on the benchmark's thread is timed by that
// thread's CPU time, so that a core shared with another program does not count the other's
// time slices; a case that waits for other threads is timed by the clock on the wall.
enum class Timing { Wall, ThreadCpu };

template <class Function>
void Register(const Scale& scale, const std::string& name, const std::vector<long>& sizes, Function function,
              Timing timing = Timing::Wall) {
  for (const long size : scale.Sizes(sizes)) {
    benchmark::internal::Benchmark* registered = benchmark::RegisterBenchmark(name.c_str(), function)->Arg(size);
    registered->Unit(benchmark::kMicrosecond);
    if (timing == Timing::Wall) registered->UseRealTime();
    if (scale.tiny) registered->Iterations(1)->Repetitions(1);
  }
}

// A benchmark whose subject did not do its work: the run stops and fails.
[[noreturn]] inline void Fail(const char* why) {
  std::fprintf(stderr, "benchmark failed: %s\n", why);
  std::exit(1);
}

void RegisterPathListBenchmarks(const Scale& scale);
void RegisterVectorBenchmarks(const Scale& scale);
void RegisterShareBenchmarks(const Scale& scale);
void RegisterLaunchBenchmarks(const Scale& scale);
void RegisterDeliveryBenchmarks(const Scale& scale);

}  // namespace quillon::bench
