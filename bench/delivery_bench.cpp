// A whole share of N entries through ShareThisList from the window's UI thread, every
// lookup completing on a worker after its handler is attached: with the handlers called on
// the UI thread from its queue (the registering-apartment form) against the same share
// with them called on the completing workers.
#include <cstdlib>

#include "bench/bench_registry.h"
#include "bench/share_scenario.h"
#include "bench/thread_hop.h"
#include "sim/classes/classes_control.h"
#include "sim/classes/recorder.h"
#include "tests/support/library_module.h"

namespace quillon::bench {

namespace {

void ShareFromTheUiThread(benchmark::State& state, sim::Delivery delivery) {
  const ShareScenario& scenario = ShareScenario::Of(state.range(0));
  scenario.Ready();
  sim::SetDefaultCompletion({sim::Completion::AfterAttach});
  sim::SetDelivery(delivery);
  sim::EnterApartment(sim::Apartment::SingleThreaded);
  const HWND window = sim::CreateThreadWindow();
  {
    test_support::LibraryModule library;
    if (!library.Loaded()) Fail(library.Failure().c_str());
    const auto list = reinterpret_cast<PCWSTR>(scenario.PathList().c_str());
    const auto title = reinterpret_cast<PCWSTR>(u"Holiday");
    const auto description = reinterpret_cast<PCWSTR>(u"");
    // The message loop of the UI thread, until the platform is idle.
    const auto share = [&] {
      if (library.ShareThisList(window, list, title, description) != 1) std::abort();
      do {
        sim::WaitUntilIdle();
      } while (sim::PumpMessages() > 0);
    };
    share();  // binds the window's sheet: not what is measured
    for (auto _ : state) {
      state.PauseTiming();
      ForgetEarlierShares();
      state.ResumeTiming();
      share();
    }
    const std::vector<sim::SheetRecord> sheets = sim::Sheets();
    if (sheets.size() != 1 || sheets.front().items.size() != scenario.Names().size()) {
      Fail("the sheet did not receive every item");
    }
    sim::classes::ResetRecords();
  }
  sim::LeaveApartment();
}

// One round trip of a ball between two threads: the time per entry is two one-way hops.
void HopThere(benchmark::State& state) {
  ThreadHop hop;
  for (auto _ : state) {
    for (long i = 0; i < state.range(0); ++i) hop.RoundTrip();
  }
}

void InItsApartment(benchmark::State& state) { ShareFromTheUiThread(state, sim::Delivery::RegisteringApartment); }
void OnTheCompletingThread(benchmark::State& state) { ShareFromTheUiThread(state, sim::Delivery::CompletingThread); }

}  // namespace

void RegisterDeliveryBenchmarks(const Scale& scale) {
  const std::vector<long> sizes{1000, 10000};
  Register(scale, "share_delivery/library", sizes, InItsApartment);
  Register(scale, "share_delivery/baseline", sizes, OnTheCompletingThread);
  Register(scale, "thread_hop/round_trip", {1000}, HopThere);
}

}  // namespace quillon::bench
