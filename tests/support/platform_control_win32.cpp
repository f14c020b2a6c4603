// Under Wine: the provider DLL that combase loaded from the prefix's registration, through
// its control API, and the real windows, threads and apartments of the process.
#include <objbase.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <thread>

#include "sim/core/text.h"
#include "sim/provider_client/debug_output_capture.h"
#include "sim/provider_client/record_reader.h"
#include "tests/support/library_fixture.h"
#include "tests/support/platform_control.h"
#include "tests/support/wine/sim_provider.h"

namespace quillon::control {

namespace {

wine_tier::SimProvider& Provider() {
  static wine_tier::SimProvider provider;
  return provider;
}

// What the process writes to the debugger, and how much of it came before the last reset.
struct DebugOutputSince {
  sim::provider::DebugOutputCapture capture;
  // An index into the captured texts, which Reset moves to their end instead of clearing them.
  // With three texts at the reset and five now, DebugOutput returns those at 3 and 4.
  std::size_t atReset = 0;
};
DebugOutputSince& Debugger() {
  static DebugOutputSince debugger;
  return debugger;
}

int ProviderCompletion(Completion when) {
  switch (when) {
    case Completion::Worker:
      return QUILLON_SIM_COMPLETE_ON_WORKER;
    case Completion::AfterAttach:
      return QUILLON_SIM_COMPLETE_AFTER_ATTACH;
    case Completion::BeforeAttach:
      return QUILLON_SIM_COMPLETE_BEFORE_ATTACH;
    case Completion::Inline:
      return QUILLON_SIM_COMPLETE_INLINE;
    // Held leaves the switch for the last return, so the function has a value on every path.
    case Completion::Held:
      break;
  }
  return QUILLON_SIM_COMPLETE_HELD;
}

int ProviderMode(FaultMode mode) {
  return mode == FaultMode::ThroughOperation ? QUILLON_SIM_FAULT_THROUGH_OPERATION : QUILLON_SIM_FAULT_AT_ONCE;
}

sim::provider::PlatformRecord Record() {
  const std::string text = Provider().Record();
  std::optional<sim::provider::PlatformRecord> record = sim::provider::ReadPlatformRecord(text);
  // An unreadable record fails the test but does not stop it: the caller goes on with an empty
  // record, so Sheets and Launches return empty lists.
  if (!record) {
    ADD_FAILURE() << "the provider's record cannot be read: " << text;
    return {};
  }
  return std::move(*record);
}

// The windows of the test's threads: a message posted to one of them is kept for it.
constexpr const wchar_t* WindowClassName = L"QuillonTestWindow";

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* received = reinterpret_cast<std::vector<Message>*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // The pointer is null while the window is being created and again once its destruction begins,
  // so messages of those times take the default path. Those below WM_USER belong to the system and
  // are not recorded.
  if (received != nullptr && message >= WM_USER) {
    received->push_back({message, wParam, lParam});
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterWindowClass() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = WindowClassName;
  // A class that is already registered under this name serves as well, so that error counts as
  // success.
  return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Dispatches everything in the thread's queue; true when there was something.
bool DispatchQueued() {
  bool dispatched = false;
  MSG message{};
  // With no window given, this takes the messages of all the thread's windows, including the one
  // through which COM delivers calls to a single-threaded apartment. PeekMessageW does not wait,
  // so an empty queue ends the loop.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    dispatched = true;
    DispatchMessageW(&message);
  }
  return dispatched;
}

}  // namespace

// wchar_t and char16_t are different types of the same width on Windows, so the text is copied
// unit by unit and surrogate pairs stay whole.
Text TextOf(std::u16string_view text) { return Text(text.begin(), text.end()); }
std::string Utf8(std::u16string_view text) { return sim::Utf8(text); }
std::u16string Utf16(std::string_view text) { return sim::Utf16(text); }

void FailCall(std::string_view call, unsigned occurrence, HRESULT failure, FaultMode mode) {
  Provider().FailCall(std::string(call), occurrence, failure, ProviderMode(mode));
}
void FailCallsFrom(std::string_view call, unsigned occurrence, HRESULT failure, FaultMode mode) {
  // The other mode has no counterpart in the provider: the test is failed and no fault is planted.
  if (mode == FaultMode::AtOnce) {
    Provider().FailCallsFrom(std::string(call), occurrence, failure);
    return;
  }
  ADD_FAILURE() << "the provider fails calls from an occurrence on only at once";
}
unsigned CallCount(std::string_view call) { return Provider().CallCount(std::string(call)); }
std::vector<std::string> Journal() { return Provider().Journal(); }
std::string FactoryRequestOf(std::string_view className) {
  return wine_tier::SimProvider::FactoryRequestOf(std::string(className));
}
std::string ActivationOf(std::string_view className) { return FactoryRequestOf(className); }
unsigned FactoryRequests() { return Provider().FactoryRequests(); }

void SetDefaultCompletion(Plan plan) {
  Provider().SetDefaultCompletion(ProviderCompletion(plan.when), plan.failure, plan.cancel, plan.launchResult);
}
void PlanCompletion(std::string_view call, unsigned occurrence, Plan plan) {
  Provider().PlanCompletion(std::string(call), occurrence, ProviderCompletion(plan.when), plan.failure, plan.cancel,
                            plan.launchResult);
}
void CompleteAllHeld() { Provider().CompleteAllHeld(); }
void WaitUntilIdle() { Provider().WaitUntilIdle(); }
void PumpUntilIdle() {
  do {
    Provider().WaitUntilIdle();
  } while (DispatchQueued());
}
bool PumpMessages() { return DispatchQueued(); }

void SetDelivery(Delivery delivery) {
  // Asking for RegisteringApartment sends nothing to the provider; a test that chose the
  // completing thread returns to the state at start through Reset.
  if (delivery == Delivery::CompletingThread) Provider().DeliverOnTheCompletingThread();
}
void SetStrictThreads(HWND launchOwner) { Provider().StrictThreads(launchOwner); }
// The test host's main thread joined a single-threaded apartment before any test ran.
void EnterSingleThreadedApartment() {}
void LeaveApartment() {}
int OnAThreadOfTheMultithreadedApartment(const std::function<int()>& call) {
  int result = 0;
  std::thread([&] {
    // If this fails, call does not run, the test fails and the result stays 0. CoUninitialize
    // pairs with a successful join, so the early return skips it; call must release the COM
    // objects it holds before it returns.
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {
      ADD_FAILURE() << "the thread could not join the multithreaded apartment";
      return;
    }
    result = call();
    CoUninitialize();
  }).join();
  return result;
}

void RaiseDataRequestsOnTheWindowsThread() { Provider().RaiseDataRequestsOnTheWindowsThread(); }
void RaiseNoDataRequests() { Provider().RaiseNoDataRequests(); }
void EditSharedItemsBeforeReading() { Provider().EditSharedItems(); }

std::optional<std::size_t> HeapInUse() {
  const HANDLE heap = GetProcessHeap();
  // The lock keeps other threads from changing the heap between two steps of the walk. Nothing in
  // the loop may allocate from this heap, since the lock does not hold back its own thread.
  if (!HeapLock(heap)) return std::nullopt;
  std::size_t inUse = 0;
  PROCESS_HEAP_ENTRY entry{};
  while (HeapWalk(heap, &entry)) {
    // The walk also reports free blocks and regions, which are left out: a busy block of 32 bytes,
    // a free one of 64 and a busy one of 16 give 48.
    if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) inUse += entry.cbData;
  }
  HeapUnlock(heap);
  return inUse;
}

std::vector<sim::SheetRecord> Sheets() { return Record().sheets; }
std::vector<sim::LaunchRecord> Launches() { return Record().launches; }
std::vector<std::u16string> DebugOutput() {
  const std::vector<std::wstring> texts = Debugger().capture.Texts();
  std::vector<std::u16string> output;
  for (std::size_t text = Debugger().atReset; text < texts.size(); ++text) {
    output.emplace_back(texts[text].begin(), texts[text].end());
  }
  return output;
}
std::size_t LiveObjects() { return Provider().LiveObjects(); }
std::string LiveObjectsListing() { return std::to_string(Provider().LiveObjects()) + " objects"; }
// The other three counts stay 0, so comparing two Holdings here compares the objects alone.
Holdings Held() { return {.objects = Provider().LiveObjects()}; }
std::ostream& operator<<(std::ostream& out, const Holdings& holdings) { return out << holdings.objects << " objects"; }

bool Ready() { return Provider().Loaded() && Debugger().capture.Installed(); }

void Reset() {
  Provider().Reset();
  // Marked after the provider's reset, so that anything written during it counts as earlier
  // output.
  Debugger().atReset = Debugger().capture.Texts().size();
}

// The provider's classes are the provider's to let go of, when the process ends.
void End() { Reset(); }

bool UnloadForGood(test_support::LibraryModule& module) {
  // A module that pinned itself stays until the process ends.
  return module.Unload();
}

TestWindow::TestWindow() {
  // The class is registered once for the process. If that or the creation fails, Handle returns
  // null, which a test can check.
  static const bool registered = RegisterWindowClass();
  if (!registered) return;
  // A message-only window is never shown and gets no broadcasts. It belongs to the thread that
  // makes it, which must also pump its messages and destroy it.
  window_ = CreateWindowExW(0, WindowClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                            nullptr);
  // The window keeps the address of received_, so this object must stay where it is; its copy
  // operations are deleted.
  if (window_ != nullptr) SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&received_));
}

void TestWindow::Destroy() {
  if (window_ == nullptr) return;
  // Detached before the destruction, so that the window procedure no longer reaches received_.
  // What was received until now can still be read through Messages.
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
  window_ = nullptr;
}

TestWindow::~TestWindow() {
  if (window_ == nullptr) return;
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
}

std::vector<Message> TestWindow::Messages() {
  DispatchQueued();
  // A copy of everything since the window was made: nothing is removed, so a later call returns
  // the earlier messages again.
  return received_;
}

MountedTree::MountedTree(const std::vector<std::string>& relatives) {
  root_ = std::filesystem::temp_directory_path() /
          ("quillon-tree-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount64()));
  std::filesystem::create_directories(root_);
  for (const std::string& relative : relatives) Create(relative);
}

MountedTree::~MountedTree() {
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

namespace {

// Makes a file of a few bytes; false when it cannot.
bool CreateSmallFile(const std::filesystem::path& path, const std::string& content) {
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
  // The file was opened without sharing, so others cannot open it until this handle is closed.
  CloseHandle(file);
  return true;
}

}  // namespace

void MountedTree::Create(const std::string& relative) const {
  const std::filesystem::path path = root_ / relative;
  if (!relative.empty() && relative.back() == '/') {
    std::filesystem::create_directories(path);
    return;
  }
  std::filesystem::create_directories(path.parent_path());
  if (!CreateSmallFile(path, relative)) ADD_FAILURE() << "cannot create " << path.string();
}

Text MountedTree::Path(std::u16string_view text) const {
  // One pass: a list of a million entries is rewritten in linear time.
  const Text root = root_.wstring();
  Text forwardRoot = root;
  std::replace(forwardRoot.begin(), forwardRoot.end(), L'\\', L'/');
  Text path;
  path.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    // A drive counts when a separator follows it, wherever it stands in the text, so every entry
    // of a list is rewritten. A "C:" at the very end and a lowercase "c:" are copied as they are.
    const bool drive = text[at] == u'C' && at + 2 < text.size() && text[at + 1] == u':';
    if (drive && text[at + 2] == u'\\') {
      path += root;
      // Together with the loop's own step this passes over "C:" and stops at the separator, which
      // is copied next. With the root D:\t, "C:\a.txt" becomes "D:\t\a.txt".
      ++at;
      continue;
    }
    if (drive && text[at + 2] == u'/') {
      path += forwardRoot;
      ++at;
      continue;
    }
    path += static_cast<wchar_t>(text[at]);
  }
  return path;
}

DriveRootFile::DriveRootFile(const MountedTree&, std::u16string_view stem, std::u16string_view extension) {
  const std::string process = std::to_string(GetCurrentProcessId());
  // For process 1234, stem "a" and extension ".jpg" give the extension ".jpg1234" and the name
  // "a.jpg1234". The name is built from the member, so this comes first.
  extension_ = std::u16string(extension) + std::u16string(process.begin(), process.end());
  name_ = std::u16string(stem) + extension_;
  file_ = std::filesystem::path(L"C:\\") / std::wstring(name_.begin(), name_.end());
  if (!CreateSmallFile(file_, "x")) ADD_FAILURE() << "cannot create " << file_.string();
}

// The result is ignored, so a file that the test has already removed is no error.
DriveRootFile::~DriveRootFile() { DeleteFileW(file_.c_str()); }

Text DriveRootFile::Path() const { return L"C:\\" + Text(name_.begin(), name_.end()); }

}  // namespace quillon::control
