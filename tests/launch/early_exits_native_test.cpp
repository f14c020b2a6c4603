// The launch preparation's early exits, observed natively: each with its result and the
// holders it leaves (those of the table of both builds, early_exits_test.cpp, and those that
// only the library's own allocations can show), a launch without a path, and the existence
// check, which speaks after the folder factory was acquired.
#include <functional>
#include <string>
#include <vector>

#include "tests/launch/launch_fixture.h"
#include "tests/scenarios/scenario_tables.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/platform_control.h"

namespace quillon::launchtest {
namespace {

// Fails the next call of a name, counting from the calls made so far.
void FailNext(const std::string& name, HRESULT failure = E_FAIL) {
  control::FailCall(name, control::CallCount(name) + 1, failure);
}

struct ExitCase {
  const char* name;
  const char16_t* path;  // under C:, or null
  std::function<void(const launch_probe::Access&)> fault;
  // Holders refreshed by this call (in the preparation's order), and the one left empty (-1: none).
  int refreshed;
  int emptied;
  bool fileNotFound = false;
};
void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

class PreparationExit : public LaunchTest, public testing::WithParamInterface<ExitCase> {};

// A successful launch first fills every holder; then the call under test stops at its step.
TEST_P(PreparationExit, ReturnsZeroStartsNothingAndLeavesTheHoldersAsItsStepSays) {
  const ExitCase& c = GetParam();
  ASSERT_EQ(Launch(u"C:\\Photos\\b.jpg"), 1);
  control::WaitUntilIdle();
  const HeldObjects before(*probe_);
  for (int holder = 0; holder < 6; ++holder) ASSERT_NE(before[holder], nullptr);
  const unsigned results = control::CallCount("GetResults");
  const std::size_t launches = control::Launches().size();

  c.fault(*probe_);
  const int result = c.path == nullptr ? Launch(nullptr, u"\".jpg\"") : Launch(c.path, u"\".jpg\"");
  control::WaitUntilIdle();

  EXPECT_EQ(result, 0);
  EXPECT_EQ(control::CallCount("GetResults"), results) << "a handler of the launch ran";
  EXPECT_EQ(control::Launches().size(), launches);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(control::DebugOutput(),
            c.fileNotFound ? std::vector<std::u16string>{u"File not found\n"} : std::vector<std::u16string>{});
  const HeldObjects after(*probe_);
  for (int holder = 0; holder < 6; ++holder) {
    SCOPED_TRACE("holder " + std::to_string(holder));
    if (holder == c.emptied) {
      EXPECT_EQ(after[holder], nullptr);
    } else if (holder < c.refreshed) {
      EXPECT_NE(after[holder], nullptr);
      // The factories are one object each; the instances and the lookup are this call's own.
      if (holder >= 3) {
        EXPECT_NE(after[holder], before[holder]);
      }
    } else {
      EXPECT_EQ(after[holder], before[holder]);
    }
  }
}

auto FailAllocation(unsigned occurrence) {
  return [occurrence](const launch_probe::Access&) { test_support::FailAllocation(occurrence); };
}

// The exits of the table of both builds, and those that only the library's own allocations
// can show.
std::vector<ExitCase> Exits() {
  std::vector<ExitCase> exits;
  for (const scenarios::ExitRow& row : scenarios::ExitRows) {
    std::string fault = row.call != nullptr ? row.call : "";
    if (row.factoryOf != nullptr) fault = control::FactoryRequestOf(row.factoryOf);
    if (row.instanceOf != nullptr) fault = control::ActivationOf(row.instanceOf);
    exits.push_back({row.name, row.path,
                     [fault](const launch_probe::Access&) {
                       if (!fault.empty()) FailNext(fault);
                     },
                     row.refreshed, row.emptied, row.fileNotFound});
  }
  exits.push_back({"ComposedFilterNotAllocated", u"C:\\Photos\\b.jpg", FailAllocation(1), 5, -1});
  exits.push_back({"ChainNotAllocated", u"C:\\Photos\\b.jpg", FailAllocation(2), 6, -1});
  exits.push_back({"HandlerNotAllocated", u"C:\\Photos\\b.jpg", FailAllocation(3), 6, -1});
  return exits;
}

INSTANTIATE_TEST_SUITE_P(Exits, PreparationExit, testing::ValuesIn(Exits()),
                         [](const testing::TestParamInfo<ExitCase>& info) { return info.param.name; });

TEST_F(LaunchTest, NullPathMakesNoPlatformCallAtAll) {
  EXPECT_EQ(Launch(nullptr), 0);
  EXPECT_EQ(control::CallCount("RoGetActivationFactory"), 0u);
  EXPECT_EQ(control::CallCount("GetFileAttributesW"), 0u);
}

TEST_F(LaunchTest, MissingFileIsReportedOnTheDebuggerAfterTheFolderFactoryWasAcquired) {
  EXPECT_EQ(Launch(u"C:\\Photos\\missing.jpg"), 0);
  EXPECT_EQ(control::DebugOutput(), std::vector<std::u16string>{u"File not found\n"});
  EXPECT_EQ(control::CallCount("RoGetActivationFactory:Windows.Storage.StorageFolder"), 1u);
  EXPECT_EQ(control::CallCount("RoGetActivationFactory:Windows.Storage.StorageFile"), 0u);
  EXPECT_TRUE(probe_->library->folderStatics);
  EXPECT_FALSE(probe_->launch->fileStatics);
}

}  // namespace
}  // namespace quillon::launchtest
