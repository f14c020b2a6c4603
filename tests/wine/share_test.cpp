// Shares through the shipped Quillon.dll under Wine, over the simulated classes that Wine's
// combase activates from the provider: the walk, the sheet's data and the binding. A share
// that binds pins the module for the rest of its process, so ctest runs each of these
// tests in a process of its own.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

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
using test_support::LibraryModule;
using test_support::ShareThisListOrdinal;

std::wstring ModuleFileName(HMODULE module) {
  wchar_t path[MAX_PATH] = {};
  return std::wstring(path, GetModuleFileNameW(module, path, MAX_PATH));
}

// The JSON text of a string (the test's paths are ASCII), as the provider's record writes it.
std::string Json(const std::wstring& text) { return nlohmann::json(std::string(text.begin(), text.end())).dump(); }

std::string FileItem(const std::wstring& folder, const std::wstring& name) {
  return "{\"name\":" + Json(name) + ",\"path\":" + Json(folder + L"\\" + name) + ",\"kind\":\"file\"}";
}

class WineShare : public ProviderFixture {
 protected:
  void SetUp() override {
    ProviderFixture::SetUp();
    Create({"a.txt", "b.txt", "c.txt"});
  }

  std::string Sheet(HWND window, const std::wstring& title, const std::string& items,
                    const std::string& description = "\"\",\"description_set\":false") const {
    return "{\"window\":" + std::to_string(reinterpret_cast<std::uintptr_t>(window)) + ",\"title\":" + Json(title) +
           ",\"title_set\":true,\"description\":" + description + ",\"items\":[" + items + "]}";
  }
};

TEST_F(WineShare, ThreeEntriesOfOneFolderReachTheSheetInListOrder) {
  const std::wstring list = Path(L"c.txt") + L" " + Path(L"a.txt") + L" " + Path(L"b.txt");
  EXPECT_EQ(library_->ShareThisList(window_.Handle(), list.c_str(), L"Holiday", L"Three notes"), 1);
  provider_.WaitUntilIdle();
  EXPECT_EQ(provider_.CallCount("GetFolderFromPathAsync"), 1u);
  EXPECT_EQ(provider_.CallCount("GetItemAsync"), 3u);
  EXPECT_EQ(provider_.Record(), "{\"sheets\":[" +
                                    Sheet(window_.Handle(), L"Holiday",
                                          FileItem(Folder(), L"c.txt") + "," + FileItem(Folder(), L"a.txt") + "," +
                                              FileItem(Folder(), L"b.txt"),
                                          "\"Three notes\",\"description_set\":true") +
                                    "],\"launches\":[]}");
}

#if defined(__i386__) || defined(_M_IX86)
// The share export removes its own four arguments, on a share that shows its sheet.
// (x86-64 has one calling convention, in which the caller owns the stack.)
TEST_F(WineShare, TheExportRemovesItsOwnArguments) {
  const std::wstring list = Path(L"a.txt");
  const auto window = reinterpret_cast<std::uintptr_t>(window_.Handle());
  const MeasuredCall share =
      CallPushingArguments(ExportAtOrdinal(library_->Handle(), ShareThisListOrdinal),
                           {window, reinterpret_cast<std::uintptr_t>(list.c_str()),
                            reinterpret_cast<std::uintptr_t>(L"T"), reinterpret_cast<std::uintptr_t>(L"")});
  EXPECT_EQ(share.result, 1);
  EXPECT_EQ(share.bytesLeftOnStack, 0u);
  provider_.WaitUntilIdle();
  EXPECT_EQ(provider_.Record(),
            "{\"sheets\":[" + Sheet(window_.Handle(), L"T", FileItem(Folder(), L"a.txt")) + "],\"launches\":[]}");
}
#endif

// A failed binding returns 0 and shows nothing; the next share binds and its sheet has
// the data, an empty title reaching it as a single space.
TEST_F(WineShare, AFailedBindingIsTriedAgainByTheNextShare) {
  provider_.FailCall(SimProvider::FactoryRequestOf(DataTransferManagerClass), 1, E_FAIL);
  const std::wstring list = Path(L"b.txt");
  EXPECT_EQ(library_->ShareThisList(window_.Handle(), list.c_str(), L"title", L""), 0);
  provider_.WaitUntilIdle();
  EXPECT_EQ(provider_.Record(), R"({"sheets":[],"launches":[]})");
  EXPECT_EQ(provider_.CallCount("GetForWindow"), 0u);

  EXPECT_EQ(library_->ShareThisList(window_.Handle(), list.c_str(), L"", L""), 1);
  provider_.WaitUntilIdle();
  EXPECT_EQ(provider_.Record(),
            "{\"sheets\":[" + Sheet(window_.Handle(), L" ", FileItem(Folder(), L"b.txt")) + "],\"launches\":[]}");
}

// An empty list binds and shows nothing; a second window is bound once and its sheet
// receives the data.
TEST_F(WineShare, ASecondWindowIsBoundAndItsSheetReceivesTheData) {
  MessageWindow second;
  ASSERT_NE(second.Handle(), nullptr);
  EXPECT_EQ(library_->ShareThisList(window_.Handle(), L"   ", L"none", L""), 1);
  provider_.WaitUntilIdle();
  EXPECT_EQ(provider_.Record(), R"({"sheets":[],"launches":[]})");
  const std::wstring list = Path(L"a.txt") + L" " + Path(L"c.txt");
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(library_->ShareThisList(second.Handle(), list.c_str(), L"second", L""), 1);
    provider_.WaitUntilIdle();
  }
  EXPECT_EQ(provider_.FactoryRequests(DataTransferManagerClass), 1u);
  EXPECT_EQ(provider_.CallCount("GetForWindow"), 2u);
  EXPECT_EQ(provider_.CallCount("add_DataRequested"), 2u);
  const std::string sheet =
      Sheet(second.Handle(), L"second", FileItem(Folder(), L"a.txt") + "," + FileItem(Folder(), L"c.txt"));
  EXPECT_EQ(provider_.Record(), "{\"sheets\":[" + sheet + "," + sheet + "],\"launches\":[]}");
}

// The data request comes later, on the window's own thread when it takes its messages,
// after a newer share has started: it answers with the share that opened the sheet.
TEST_F(WineShare, ALaterDataRequestAnswersWithTheShareThatOpenedTheSheet) {
  provider_.RaiseDataRequestsOnTheWindowsThread();
  const std::wstring first = Path(L"a.txt") + L" " + Path(L"b.txt");
  EXPECT_EQ(library_->ShareThisList(window_.Handle(), first.c_str(), L"first", L""), 1);
  provider_.WaitUntilIdle();
  EXPECT_EQ(provider_.CallCount("get_Request"), 0u);
  provider_.HoldCompletions();
  const std::wstring second = Path(L"c.txt");
  EXPECT_EQ(library_->ShareThisList(window_.Handle(), second.c_str(), L"second", L""), 1);
  window_.Pump();
  EXPECT_EQ(provider_.CallCount("get_Request"), 1u);
  provider_.WaitUntilIdle();
  EXPECT_EQ(provider_.Record(),
            "{\"sheets\":[" +
                Sheet(window_.Handle(), L"first", FileItem(Folder(), L"a.txt") + "," + FileItem(Folder(), L"b.txt")) +
                "],\"launches\":[]}");
  provider_.CompleteOnWorkers();
  provider_.CompleteAllHeld();
}

// A walk of inline completions, and a host that frees the library while the sheet still
// holds the collection: the pinned module stays, the sheet reads every item.
TEST_F(WineShare, AHostThatFreesTheLibraryWhileTheSheetHoldsTheCollection) {
  const std::wstring path = ModuleFileName(library_->Handle());
  const unsigned before = provider_.LiveObjects();
  provider_.CompleteInline();
  const std::wstring list = Path(L"a.txt") + L" " + Path(L"b.txt") + L" " + Path(L"c.txt");
  EXPECT_EQ(library_->ShareThisList(window_.Handle(), list.c_str(), L"Holiday", L""), 1);
  EXPECT_FALSE(library_->Unload());
  EXPECT_TRUE(library_->InProcess());
  EXPECT_NE(GetModuleHandleW(path.c_str()), nullptr);
  provider_.WaitUntilIdle();
  // The pinned library keeps exactly what the next share needs: the two factories, the
  // window's manager, and the latest share's three items; every lookup, folder, request
  // and package has gone.
  EXPECT_EQ(provider_.LiveObjects(), before + 6);
  EXPECT_EQ(provider_.Record(), "{\"sheets\":[" +
                                    Sheet(window_.Handle(), L"Holiday",
                                          FileItem(Folder(), L"a.txt") + "," + FileItem(Folder(), L"b.txt") + "," +
                                              FileItem(Folder(), L"c.txt")) +
                                    "],\"launches\":[]}");
}

// The host frees the library while the walk waits for its lookups and again before the
// sheet, raised on the window's thread, asks for its data: the pinned library finishes the
// walk and answers the sheet, which reads every item.
TEST_F(WineShare, AHostThatFreesTheLibraryWhileTheWalkAndTheSheetArePending) {
  provider_.RaiseDataRequestsOnTheWindowsThread();
  provider_.HoldCompletions();
  const std::wstring list = Path(L"a.txt") + L" " + Path(L"b.txt");
  EXPECT_EQ(library_->ShareThisList(window_.Handle(), list.c_str(), L"Holiday", L""), 1);
  EXPECT_FALSE(library_->Unload());
  EXPECT_TRUE(library_->InProcess());
  provider_.CompleteOnWorkers();
  provider_.CompleteAllHeld();
  provider_.WaitUntilIdle();
  EXPECT_EQ(provider_.CallCount("get_Request"), 0u);
  window_.Pump();
  provider_.WaitUntilIdle();
  EXPECT_EQ(provider_.CallCount("get_Request"), 1u);
  EXPECT_EQ(provider_.Record(),
            "{\"sheets\":[" +
                Sheet(window_.Handle(), L"Holiday", FileItem(Folder(), L"a.txt") + "," + FileItem(Folder(), L"b.txt")) +
                "],\"launches\":[]}");
}

}  // namespace
}  // namespace quillon::wine_tier
