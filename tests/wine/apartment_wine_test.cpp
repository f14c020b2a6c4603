// The shipped Quillon.dll called from the threads a host may call it on: one that never
// initialised COM, a single-threaded apartment that pumps its messages, and the
// multithreaded apartment; each export removes its own arguments there. And the collection
// the share sheet receives, marshalled from the host's single-threaded apartment to the
// multithreaded one through the platform's own marshaling: the free-threaded marshaler
// hands over the very object, which works on the other side. A share that binds pins the
// module for the rest of its process, so ctest runs each of these in a process of its own.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "platform/abi/collections.h"
#include "platform/abi/storage.h"
#include "platform/runtime_api.h"
#include "tests/support/library_module.h"
#include "tests/support/provider_fixture.h"
#include "tests/support/wine/message_window.h"
#include "tests/support/wine/sim_provider.h"
#include "tests/wine/apartments.h"
#if defined(__i386__) || defined(_M_IX86)
#include "tests/wine/stack_measured_call.h"
#endif

namespace quillon::wine_tier {
namespace {

using test_support::ExportAtOrdinal;
using test_support::LaunchImageViewerOrdinal;
using test_support::LibraryModule;
using test_support::ShareThisListOrdinal;
using Items = abi::IIterable<abi::IStorageItem*>;

#if defined(__i386__) || defined(_M_IX86)
std::uintptr_t Argument(const void* value) { return reinterpret_cast<std::uintptr_t>(value); }
#endif

std::string Json(const std::wstring& text) {
  std::string out = "\"";
  for (const wchar_t unit : text) {
    if (unit == L'\\' || unit == L'"') out += '\\';
    out += static_cast<char>(unit);
  }
  return out + "\"";
}

// The names an iterable of storage items yields, read through its iterator.
std::vector<std::wstring> NamesIn(Items* items) {
  std::vector<std::wstring> names;
  abi::IIterator<abi::IStorageItem*>* iterator = nullptr;
  if (FAILED(items->First(&iterator)) || iterator == nullptr) return names;
  abi::boolean has = 0;
  for (iterator->get_HasCurrent(&has); has != 0; iterator->MoveNext(&has)) {
    abi::IStorageItem* item = nullptr;
    if (FAILED(iterator->get_Current(&item)) || item == nullptr) break;
    abi::HSTRING name = nullptr;
    if (SUCCEEDED(item->get_Name(&name))) {
      UINT32 length = 0;
      const wchar_t* text = WindowsGetStringRawBuffer(name, &length);
      names.emplace_back(text, length);
      WindowsDeleteString(name);
    }
    item->Release();
  }
  iterator->Release();
  return names;
}

class WineApartment : public ProviderFixture {
 protected:
  void SetUp() override {
    ProviderFixture::SetUp();
    Create({"a.txt", "b.txt"});
    list_ = Path(L"a.txt") + L" " + Path(L"b.txt");
  }

#if defined(__i386__) || defined(_M_IX86)
  // Each export removes its own arguments: the call measures what it left on the stack.
  MeasuredCall Share(HWND window) const {
    return CallPushingArguments(ExportAtOrdinal(library_->Handle(), ShareThisListOrdinal),
                                {Argument(window), Argument(list_.c_str()), Argument(L"T"), Argument(L"")});
  }
  MeasuredCall Launch(HWND window, const std::wstring& path) const {
    return CallPushingArguments(ExportAtOrdinal(library_->Handle(), LaunchImageViewerOrdinal),
                                {Argument(window), Argument(path.c_str()), Argument(nullptr)});
  }
  static void ExpectNothingLeftOnStack(const MeasuredCall& call) { EXPECT_EQ(call.bytesLeftOnStack, 0u); }
#else
  // On x64 there is one calling convention and the caller owns its stack: nothing to measure.
  struct MeasuredCall {
    int result;
  };
  MeasuredCall Share(HWND window) const { return {library_->ShareThisList(window, list_.c_str(), L"T", L"")}; }
  MeasuredCall Launch(HWND window, const std::wstring& path) const {
    return {library_->LaunchImageViewer(window, path.c_str(), nullptr)};
  }
  static void ExpectNothingLeftOnStack(const MeasuredCall&) {}
#endif

  // The record of one sheet with both files and one launch of b.txt, on window.
  std::string SharedAndLaunched(HWND window) const {
    std::string items;
    for (const wchar_t* name : {L"a.txt", L"b.txt"}) {
      if (!items.empty()) items += ',';
      items += "{\"name\":" + Json(name) + ",\"path\":" + Json(Path(name)) + ",\"kind\":\"file\"}";
    }
    return "{\"sheets\":[{\"window\":" + std::to_string(reinterpret_cast<std::uintptr_t>(window)) +
           ",\"title\":\"T\",\"title_set\":true,\"description\":\"\",\"description_set\":false,\"items\":[" + items +
           "]}],\"launches\":[{\"file\":" + Json(Path(L"b.txt")) +
           ",\"with_options\":true,\"neighbours\":[\"a.txt\",\"b.txt\"]}]}";
  }

  std::wstring list_;
};

// On a thread that never initialised COM, Windows activates nothing (CO_E_NOTINITIALIZED);
// Wine 8's combase activates all the same, so the provider answers every factory request
// as Windows does. The share then returns what a failed binding returns and the launch
// what a failed preparation returns, each removing its own arguments; nothing reaches the
// platform's classes or the host, and the next share, from the host's apartment, binds.
TEST_F(WineApartment, WithoutComTheExportsReturnWhatAFailedActivationGives) {
  OnThreadIn(Apartment::None, [&] {
    abi::IActivationFactory* factory = nullptr;
    abi::HSTRING_HEADER header{};
    abi::HSTRING name = nullptr;
    ASSERT_EQ(WindowsCreateStringReference(L"Windows.Storage.StorageFolder", 29, &header, &name), S_OK);
    EXPECT_EQ(RoGetActivationFactory(name, abi::IidOf<abi::IActivationFactory>, reinterpret_cast<void**>(&factory)),
              S_OK)
        << "Wine now refuses activation without COM: the injected refusal below can go";
    if (factory != nullptr) factory->Release();
  });
  provider_.Reset();

  provider_.FailCallsFrom(QUILLON_SIM_FACTORY_REQUEST, 1, CO_E_NOTINITIALIZED);
  OnThreadIn(Apartment::None, [&] {
    const MeasuredCall share = Share(window_.Handle());
    EXPECT_EQ(share.result, 0);
    ExpectNothingLeftOnStack(share);
    const MeasuredCall launch = Launch(window_.Handle(), Path(L"b.txt"));
    EXPECT_EQ(launch.result, 0);
    ExpectNothingLeftOnStack(launch);
  });
  provider_.WaitUntilIdle();
  EXPECT_GT(provider_.CallCount(QUILLON_SIM_FACTORY_REQUEST), 0u);
  EXPECT_EQ(provider_.CallCount("GetForWindow"), 0u);
  EXPECT_EQ(provider_.CallCount("GetFolderFromPathAsync"), 0u);
  EXPECT_EQ(provider_.Record(), R"({"sheets":[],"launches":[]})");
  EXPECT_TRUE(window_.WaitFor(1, 300).empty());
  EXPECT_TRUE(debugOutput_.Texts().empty());

  provider_.Reset();
  EXPECT_EQ(Share(window_.Handle()).result, 1);
  provider_.WaitUntilIdle();
  EXPECT_EQ(provider_.CallCount("ShowShareUIForWindow"), 1u);
}

// A host's window thread: a single-threaded apartment with the window, whose data request
// arrives through the thread's own message loop.
TEST_F(WineApartment, FromASingleThreadedApartmentThatPumpsItsMessages) {
  provider_.RaiseDataRequestsOnTheWindowsThread();
  HWND window = nullptr;
  ASSERT_EQ(OnThreadIn(Apartment::SingleThreaded,
                       [&] {
                         MessageWindow own;
                         window = own.Handle();
                         const MeasuredCall share = Share(own.Handle());
                         EXPECT_EQ(share.result, 1);
                         ExpectNothingLeftOnStack(share);
                         const MeasuredCall launch = Launch(own.Handle(), Path(L"b.txt"));
                         EXPECT_EQ(launch.result, 1);
                         ExpectNothingLeftOnStack(launch);
                         provider_.WaitUntilIdle();
                         EXPECT_EQ(provider_.CallCount("get_Request"), 0u)
                             << "the data request came before the loop ran";
                         // The loop delivers the data request (the sheet's own message arrives emptied, as
                         // WM_NULL); nothing is posted for the launch.
                         for (const ReceivedMessage& received : own.WaitFor(2, 300))
                           EXPECT_EQ(received.message, WM_NULL);
                         provider_.WaitUntilIdle();
                         EXPECT_EQ(provider_.CallCount("get_Request"), 1u);
                         EXPECT_TRUE(own.Pump().empty());
                       }),
            S_OK);
  EXPECT_EQ(provider_.Record(), SharedAndLaunched(window));
  EXPECT_TRUE(debugOutput_.Texts().empty());
}

// A worker of the host in the multithreaded apartment, calling for the host's window.
TEST_F(WineApartment, FromTheMultithreadedApartment) {
  ASSERT_EQ(OnThreadIn(Apartment::MultiThreaded,
                       [&] {
                         const MeasuredCall share = Share(window_.Handle());
                         EXPECT_EQ(share.result, 1);
                         ExpectNothingLeftOnStack(share);
                         const MeasuredCall launch = Launch(window_.Handle(), Path(L"b.txt"));
                         EXPECT_EQ(launch.result, 1);
                         ExpectNothingLeftOnStack(launch);
                         provider_.WaitUntilIdle();
                       }),
            S_OK);
  EXPECT_EQ(provider_.Record(), SharedAndLaunched(window_.Handle()));
  EXPECT_TRUE(window_.WaitFor(1, 300).empty());
}

struct Marshaling {
  const char* name;
  Unmarshal (*marshal)(void* object, const GUID& iid);
};
void PrintTo(const Marshaling& marshaling, std::ostream* out) { *out << marshaling.name; }

class CollectionMarshaling : public WineApartment, public testing::WithParamInterface<Marshaling> {};

TEST_P(CollectionMarshaling, ArrivesInTheMultithreadedApartmentAsTheSameObjectAndWorksThere) {
  provider_.KeepSharedItems();
  ASSERT_EQ(Share(window_.Handle()).result, 1);
  provider_.WaitUntilIdle();
  auto* items = static_cast<Items*>(provider_.TakeSharedItems());
  ASSERT_NE(items, nullptr) << "the sheet received no collection";
  // The collection is agile: it marshals by the free-threaded marshaler.
  void* agile = nullptr;
  ASSERT_EQ(items->QueryInterface(abi::IidOf<abi::IAgileObject>, &agile), S_OK);
  static_cast<abi::IUnknown*>(agile)->Release();

  const Unmarshal unmarshal = GetParam().marshal(static_cast<abi::IUnknown*>(items), abi::IidOf<Items>);
  Items* arrived = nullptr;
  std::vector<std::wstring> names;
  ASSERT_EQ(OnThreadIn(Apartment::MultiThreaded,
                       [&] {
                         ASSERT_EQ(unmarshal(reinterpret_cast<void**>(&arrived)), S_OK);
                         names = NamesIn(arrived);
                         arrived->Release();
                       }),
            S_OK);
  EXPECT_EQ(arrived, items);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"a.txt", L"b.txt"}));
  EXPECT_EQ(NamesIn(items), names);
  items->Release();
}

INSTANTIATE_TEST_SUITE_P(Ways, CollectionMarshaling,
                         testing::Values(Marshaling{"Stream", MarshalThroughAStream},
                                         Marshaling{"GlobalInterfaceTable", MarshalThroughTheGlobalInterfaceTable}),
                         [](const testing::TestParamInfo<Marshaling>& info) { return info.param.name; });

}  // namespace
}  // namespace quillon::wine_tier
