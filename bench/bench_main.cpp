// The benchmarks of the library: `quillon_bench [--tiny] [Google Benchmark flags]`.
#include <cstring>

#include "bench/bench_registry.h"

int main(int argc, char** argv) {
  quillon::bench::Scale scale;
  int kept = 1;
  // Google Benchmark does not know --tiny, so it is taken out before Initialize and
  // ReportUnrecognizedArguments read the arguments: with "--tiny --x", --x moves to argv[1] and
  // argc becomes 2.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--tiny") == 0) {
      scale.tiny = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  quillon::bench::RegisterPathListBenchmarks(scale);
  quillon::bench::RegisterVectorBenchmarks(scale);
  quillon::bench::RegisterShareBenchmarks(scale);
  quillon::bench::RegisterLaunchBenchmarks(scale);
  quillon::bench::RegisterDeliveryBenchmarks(scale);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  const std::size_t ran = benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // A filter that matches no case makes the run fail.
  return ran > 0 ? 0 : 1;
}
