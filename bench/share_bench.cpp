// A whole share of N entries in one folder through ShareThisList, the simulation
// completing every lookup inline, against the same work made directly on the simulation:
// the same lookups, the items in a collection of the library's type, handed to the same
// simulated sheet, which reads them on a worker (direct_share.h). Both sides have their
// window's sheet bound before what is measured, and wait until the sheet has read.
#include <cstdlib>

#include "bench/bench_registry.h"
#include "bench/direct_share.h"
#include "bench/share_scenario.h"
#include "sim/classes/classes_control.h"
#include "sim/classes/recorder.h"
#include "tests/support/library_module.h"

namespace quillon::bench {

namespace {

HWND Window() { return reinterpret_cast<HWND>(0x10); }

void ShareLibrary(benchmark::State& state) {
  const ShareScenario& scenario = ShareScenario::Of(state.range(0));
  scenario.Ready();
  {
    test_support::LibraryModule library;
    if (!library.Loaded()) {
      Fail(library.Failure().c_str());
    }
    const auto list = reinterpret_cast<PCWSTR>(scenario.PathList().c_str());
    const auto title = reinterpret_cast<PCWSTR>(u"Holiday");
    const auto description = reinterpret_cast<PCWSTR>(u"");
    // The first share binds the window's sheet: not what is measured, nor its sheet's
    // reading, which would run on a worker beside the first share that is.
    if (library.ShareThisList(Window(), list, title, description) != 1) std::abort();
    sim::WaitUntilIdle();
    for (auto _ : state) {
      state.PauseTiming();
      ForgetEarlierShares();
      state.ResumeTiming();
      if (library.ShareThisList(Window(), list, title, description) != 1) std::abort();
      sim::WaitUntilIdle();
    }
    const std::vector<sim::SheetRecord> sheets = sim::Sheets();
    if (sheets.size() != 1 || sheets.front().items.size() != scenario.Names().size()) {
      Fail("the sheet did not receive every item");
    }
    sim::classes::ResetRecords();
  }
}

void ShareBaseline(benchmark::State& state) {
  const ShareScenario& scenario = ShareScenario::Of(state.range(0));
  scenario.Ready();
  {
    DirectShare direct(Window(), u"Holiday");
    for (auto _ : state) {
      state.PauseTiming();
      ForgetEarlierShares();
      state.ResumeTiming();
      if (direct.Share(scenario) != scenario.Names().size()) std::abort();
      sim::WaitUntilIdle();
    }
    const std::vector<sim::SheetRecord> sheets = sim::Sheets();
    if (sheets.size() != 1 || sheets.front().items.size() != scenario.Names().size() ||
        sheets.front().title != u"Holiday") {
      Fail("the baseline's sheet did not receive every item");
    }
    sim::classes::ResetRecords();
  }
}

}  // namespace

void RegisterShareBenchmarks(const Scale& scale) {
  const std::vector<long> sizes{1000, 10000, 100000};
  Register(scale, "share/library", sizes, ShareLibrary);
  Register(scale, "share/baseline", sizes, ShareBaseline);
}

}  // namespace quillon::bench
