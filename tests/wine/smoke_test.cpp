// The shipped Quillon.dll under Wine: loaded and freed per test, its exports called by
// ordinal with the standard calling convention, Wine's combase activating the simulated
// classes from the provider registered in the prefix.
#include <gtest/gtest.h>

#include "tests/support/library_module.h"
#include "tests/support/provider_fixture.h"
#include "tests/wine/message_window.h"
#include "tests/wine/registered_classes.h"
#include "tests/wine/sim_provider.h"
#if defined(__i386__) || defined(_M_IX86)
#include "tests/wine/stack_measured_call.h"
#endif

namespace quillon::wine_tier {
namespace {

using test_support::ExportAtOrdinal;
using test_support::LaunchImageViewerOrdinal;
using test_support::LibraryModule;
using test_support::ShareThisListOrdinal;

// Long enough for a stray message from a platform thread to arrive.
constexpr DWORD QuietPeriod = 200;

std::wstring ModuleFileName(HMODULE module) {
  wchar_t path[MAX_PATH] = {};
  return std::wstring(path, GetModuleFileNameW(module, path, MAX_PATH));
}

// No files: what a launch of files that cannot be found does, and what the exports are.
class LibraryTest : public ProviderFixture {};

TEST_F(LibraryTest, OrdinalsNameTheTwoExports) {
  EXPECT_EQ(ExportAtOrdinal(library_->Handle(), LaunchImageViewerOrdinal),
            GetProcAddress(library_->Handle(), "LaunchImageViewer"));
  EXPECT_EQ(ExportAtOrdinal(library_->Handle(), ShareThisListOrdinal),
            GetProcAddress(library_->Handle(), "ShareThisList"));
  EXPECT_EQ(ExportAtOrdinal(library_->Handle(), 3), nullptr);
}

#if defined(__i386__) || defined(_M_IX86)
// The share export's own check is a share that works (share_test.cpp), in a process of
// its own since its binding pins the module. (On x86-64 there is one calling convention,
// in which the caller owns the stack: nothing to measure.)
TEST_F(LibraryTest, TheLaunchExportRemovesItsOwnArguments) {
  provider_.FailCallsFrom(SimProvider::FactoryRequestOf(StorageFolderClass), 1, REGDB_E_CLASSNOTREG);
  const auto window = reinterpret_cast<std::uintptr_t>(window_.Handle());

  const MeasuredCall launch =
      CallPushingArguments(ExportAtOrdinal(library_->Handle(), LaunchImageViewerOrdinal), {window, 0, 0});
  EXPECT_EQ(launch.result, 0);
  EXPECT_EQ(launch.bytesLeftOnStack, 0u);
}
#endif

TEST_F(LibraryTest, EachFreeUnloadsTheModule) {
  const std::wstring path = ModuleFileName(library_->Handle());
  ASSERT_FALSE(path.empty());
  ASSERT_TRUE(library_->Unload());
  EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr);
  provider_.FailCallsFrom(SimProvider::FactoryRequestOf(StorageFolderClass), 1, REGDB_E_CLASSNOTREG);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    LibraryModule library;
    ASSERT_TRUE(library.Loaded());
    EXPECT_EQ(library.LaunchImageViewer(window_.Handle(), nullptr, nullptr), 0);
    EXPECT_EQ(library.ShareThisList(window_.Handle(), L"Z:\\a.txt", L"title", L""), 0);
    EXPECT_TRUE(library.InProcess());
    ASSERT_TRUE(library.Unload());
  }
}

TEST_F(LibraryTest, LaunchWithoutAPathReturnsZeroBeforeAnyPlatformCall) {
  EXPECT_EQ(library_->LaunchImageViewer(window_.Handle(), nullptr, nullptr), 0);
  EXPECT_EQ(provider_.FactoryRequests(), 0u);
  EXPECT_TRUE(window_.WaitFor(1, QuietPeriod).empty());
  EXPECT_TRUE(debugOutput_.Texts().empty());
}

TEST_F(LibraryTest, LaunchOfAFileThatCannotBeOpenedReturnsZeroAndStartsNothing) {
  const wchar_t* const paths[] = {L"Z:\\no\\such\\file.jpg", L"no-such-file.jpg", L"Z:/no/such/file.jpg"};
  for (const wchar_t* path : paths) {
    SCOPED_TRACE(testing::Message() << path);
    EXPECT_EQ(library_->LaunchImageViewer(window_.Handle(), path, L"\".jpg\""), 0);
  }
  // The existence check speaks for each of them, after the folder factory was acquired.
  EXPECT_EQ(debugOutput_.Texts(), std::vector<std::wstring>(3, L"File not found\n"));
  EXPECT_EQ(provider_.FactoryRequests(StorageFolderClass), 3u);
  EXPECT_EQ(provider_.FactoryRequests(StorageFileClass), 0u);
  provider_.WaitUntilIdle();
  EXPECT_EQ(provider_.Record(), R"({"sheets":[],"launches":[]})");
  EXPECT_TRUE(window_.WaitFor(1, QuietPeriod).empty());
}

TEST_F(LibraryTest, LaunchStopsWhenTheFolderFactoryIsRefused) {
  provider_.FailCallsFrom(SimProvider::FactoryRequestOf(StorageFolderClass), 1, E_FAIL);
  EXPECT_EQ(library_->LaunchImageViewer(window_.Handle(), L"Z:\\no\\such\\file.jpg", nullptr), 0);
  // The folder factory comes first: no other factory, no existence check.
  EXPECT_EQ(provider_.FactoryRequests(), provider_.FactoryRequests(StorageFolderClass));
  EXPECT_TRUE(debugOutput_.Texts().empty());
  EXPECT_TRUE(window_.WaitFor(1, QuietPeriod).empty());
}

TEST_F(LibraryTest, UnloadReleasesEverythingTheLibraryHeld) {
  const unsigned before = provider_.LiveObjects();
  EXPECT_EQ(library_->LaunchImageViewer(window_.Handle(), L"Z:\\no\\such\\file.jpg", nullptr), 0);
  // A share binds and so pins the module: the share side is accounted for natively, and
  // under Wine by share_test.cpp in processes of their own.
  provider_.WaitUntilIdle();
  EXPECT_TRUE(window_.WaitFor(1, QuietPeriod).empty());
  ASSERT_TRUE(library_->Unload());
  provider_.WaitUntilIdle();
  EXPECT_EQ(provider_.LiveObjects(), before);
  EXPECT_EQ(provider_.Record(), R"({"sheets":[],"launches":[]})");
}

}  // namespace
}  // namespace quillon::wine_tier
