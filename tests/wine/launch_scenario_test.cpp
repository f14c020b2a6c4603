// The viewer launch of the shipped Quillon.dll under Wine, through its export by ordinal:
// the filters and the neighbours that the launched viewer can step through, a file in a
// drive's root, and what each launch lets go of (the preparation's exits and the chain's
// failure table run in both builds: tests/launch). Each test runs in a process of its
// own, since a launch pins the library there.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "launch/launch_failure_message.h"
#include "tests/scenarios/scenario_tables.h"
#include "tests/support/library_module.h"
#include "tests/support/provider_fixture.h"
#include "tests/wine/message_window.h"
#include "tests/wine/registered_classes.h"
#include "tests/wine/sim_provider.h"

namespace quillon::wine_tier {
namespace {

using test_support::LibraryModule;

using quillon::launch::LaunchFailureMessage;
constexpr DWORD QuietPeriod = 300;

std::string Utf8(const std::wstring& text) {
  std::string out;
  for (const wchar_t unit : text) out += static_cast<char>(unit);  // the test's paths are ASCII
  return out;
}

struct Launched {
  std::wstring file;
  bool withOptions = true;
  std::vector<std::string> neighbours;
};

// The provider's record of these launches, as its text reads.
std::string RecordOf(const std::vector<Launched>& launches) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Launched& launch : launches) {
    list.push_back(
        {{"file", Utf8(launch.file)}, {"with_options", launch.withOptions}, {"neighbours", launch.neighbours}});
  }
  return nlohmann::ordered_json{{"sheets", nlohmann::ordered_json::array()}, {"launches", list}}.dump();
}

void CreateSample(const std::wstring& path) {
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, "x", 1, &written, nullptr);
  CloseHandle(file);
}

class LaunchScenario : public ProviderFixture {
 protected:
  void SetUp() override {
    ProviderFixture::SetUp();
    Create(scenarios::LaunchTree);
  }
  void TearDown() override {
    provider_.CompleteAllHeld();
    ProviderFixture::TearDown();
  }

  std::wstring Photo(const wchar_t* name) const { return Path(std::wstring(L"Photos\\") + name); }

  int Launch(const std::wstring& path, const wchar_t* filter = nullptr) {
    return library_->LaunchImageViewer(window_.Handle(), path.c_str(), filter);
  }

  // The failure messages that reached the window, waiting a while for any late one.
  std::vector<UINT> Messages() {
    std::vector<UINT> messages;
    for (const ReceivedMessage& received : window_.WaitFor(2, QuietPeriod)) {
      EXPECT_EQ(received.wParam, 0u);
      EXPECT_EQ(received.lParam, 0);
      messages.push_back(received.message);
    }
    return messages;
  }
};

const std::vector<std::string> AllNeighbours{"a.png", "b.jpg", "C.gif", "notes.txt"};

TEST_F(LaunchScenario, APathWithoutABackslashPassesTheCheckAndReturnsZero) {
  std::wstring forward = Photo(L"b.jpg");
  for (wchar_t& unit : forward) {
    if (unit == L'\\') unit = L'/';
  }
  EXPECT_EQ(Launch(forward), 0);
  EXPECT_TRUE(debugOutput_.Texts().empty());
  EXPECT_EQ(provider_.FactoryRequests(StorageFolderClass), 1u);
  EXPECT_EQ(provider_.FactoryRequests(StorageFileClass), 0u);
}

TEST_F(LaunchScenario, AMissingFileIsReportedAfterTheFolderFactoryWasAcquired) {
  EXPECT_EQ(Launch(Photo(L"missing.jpg")), 0);
  EXPECT_EQ(debugOutput_.Texts(), std::vector<std::wstring>{L"File not found\n"});
  EXPECT_EQ(provider_.FactoryRequests(StorageFolderClass), 1u);
  EXPECT_EQ(provider_.FactoryRequests(StorageFileClass), 0u);
}

// --- The filters and the neighbours the viewer gets -----------------------------------------

struct FilterCase {
  const char* name;
  const wchar_t* filter;
  std::vector<std::string> neighbours;
};
void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.name; }

class NeighbourFilter : public LaunchScenario, public testing::WithParamInterface<FilterCase> {};

TEST_P(NeighbourFilter, DecidesTheNeighboursOfTheLaunchedFile) {
  const FilterCase& c = GetParam();
  ASSERT_EQ(Launch(Photo(L"b.jpg"), c.filter), 1);
  provider_.WaitUntilIdle();
  EXPECT_EQ(provider_.Record(), RecordOf({{Photo(L"b.jpg"), true, c.neighbours}}));
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(debugOutput_.Texts().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Filters, NeighbourFilter,
    testing::Values(FilterCase{"Null", nullptr, AllNeighbours}, FilterCase{"Empty", L"", AllNeighbours},
                    FilterCase{"QuotedList", L"\".jpg\" OR \".png\"", {"a.png", "b.jpg"}},
                    FilterCase{"QuotedOne", L"\".GIF\"", {"C.gif"}},
                    FilterCase{"CompleteFilter", L"System.FileExtension:(=\".jpg\" OR =\".gif\")", {"b.jpg", "C.gif"}},
                    FilterCase{"Unquoted", L".png", {"a.png"}}),
    [](const testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

TEST_F(LaunchScenario, AFileInADriveRootIsLaunchedWithItsNeighbours) {
  const std::wstring root = L"C:\\quillon-root-" + std::to_wstring(GetCurrentProcessId()) + L".qroot";
  CreateSample(root);
  ASSERT_EQ(Launch(root, L"\".qroot\""), 1);
  provider_.WaitUntilIdle();
  const std::string name = Utf8(root.substr(3));
  EXPECT_EQ(provider_.Record(), RecordOf({{root, true, {name}}}));
  EXPECT_TRUE(Messages().empty());
  DeleteFileW(root.c_str());
}

TEST_F(LaunchScenario, APathNamingAFolderFailsInTheChain) {
  ASSERT_EQ(Launch(Photo(L"sub")), 1);
  provider_.WaitUntilIdle();
  EXPECT_TRUE(debugOutput_.Texts().empty());
  EXPECT_EQ(provider_.Record(), RecordOf({}));
  EXPECT_EQ(Messages(), std::vector<UINT>{LaunchFailureMessage});
}

TEST_F(LaunchScenario, AFailureWithoutAWindowIsNotReported) {
  provider_.FailCall("GetFolderFromPathAsync", 1, E_FAIL, SimFaultThroughOperation);
  ASSERT_EQ(library_->LaunchImageViewer(nullptr, Photo(L"b.jpg").c_str(), nullptr), 1);
  provider_.WaitUntilIdle();
  EXPECT_TRUE(Messages().empty());
}

// Every launch lets go of what its chain used: a second launch leaves exactly as many
// platform objects alive as the first, the slots' own.
TEST_F(LaunchScenario, EachLaunchReleasesWhatItsChainUsed) {
  ASSERT_EQ(Launch(Photo(L"b.jpg"), L"\".jpg\""), 1);
  provider_.WaitUntilIdle();
  const unsigned afterOne = provider_.LiveObjects();
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(Launch(Photo(L"a.png"), L"\".png\""), 1);
    provider_.WaitUntilIdle();
    EXPECT_EQ(provider_.LiveObjects(), afterOne);
  }
}

// The library is pinned before its first handler is attached: freeing it while the chain
// is pending leaves its code in place for the handlers still to come.
TEST_F(LaunchScenario, FreeingTheLibraryWhileAChainIsPendingDoesNotCrash) {
  provider_.SetDefaultCompletion(SimCompleteHeld);
  ASSERT_EQ(Launch(Photo(L"b.jpg"), L"\".jpg\""), 1);
  // The host's FreeLibrary leaves a pinned library in the process.
  EXPECT_FALSE(library_->Unload());
  EXPECT_TRUE(library_->InProcess()) << "unloaded with a handler attached";
  // The lookups, then the launch.
  for (int round = 0; round < 3; ++round) {
    provider_.CompleteAllHeld();
    provider_.WaitUntilIdle();
  }
  EXPECT_EQ(provider_.Record(), RecordOf({{Photo(L"b.jpg"), true, {"b.jpg"}}}));
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace quillon::wine_tier
