// Under Wine, the raw cost of handing work from one thread to another that waits for it
// (bench/thread_hop.h), beside the native figure of the same measurement: ROUNDS rounds of
// TRIPS round trips each. Prints the median over the rounds of the mean one-way hop.
//
//   quillon_hop_bench ROUNDS TRIPS
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/thread_hop.h"

int main(int argc, char** argv) {
  const unsigned rounds = argc == 3 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 0;
  const unsigned trips = argc == 3 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 0;
  if (rounds == 0 || trips == 0) {
    std::fprintf(stderr, "usage: %s ROUNDS TRIPS\n", argv[0]);
    return 2;
  }
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  quillon::bench::ThreadHop hop;
  std::vector<double> hops;
  // The first round readies both threads: not measured.
  for (unsigned round = 0; round <= rounds; ++round) {
    LARGE_INTEGER start;
    LARGE_INTEGER end;
    QueryPerformanceCounter(&start);
    for (unsigned trip = 0; trip < trips; ++trip) hop.RoundTrip();
    QueryPerformanceCounter(&end);
    const double seconds = static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    if (round > 0) hops.push_back(1e9 * seconds / (2.0 * trips));
  }
  std::sort(hops.begin(), hops.end());
  std::printf("one_way_hop_ns %.1f\n", hops[hops.size() / 2]);
  return 0;
}
