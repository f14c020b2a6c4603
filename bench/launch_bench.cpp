// The synchronous part of LaunchImageViewer (every lookup is held, so no completion runs),
// against the same platform calls made directly on the simulation, with the same kinds of
// string: references to the constant class names, runtime strings made for the paths and
// the filter.
#include <cstdlib>

#include "bench/bench_registry.h"
#include "bench/noted_completion.h"
#include "bench/share_scenario.h"
#include "platform/abi/launcher.h"
#include "platform/abi/search.h"
#include "platform/runtime_api.h"
#include "sim/classes/completion_plans.h"
#include "tests/support/library_module.h"

namespace quillon::bench {

namespace {

// Has to exist by the time LaunchDirectly asks for its attributes, or the baseline aborts;
// FolderPath is the part before its last backslash.
constexpr char16_t FilePath[] = u"C:\\Pictures\\Holiday\\photo-100000000.jpg";
constexpr char16_t FolderPath[] = u"C:\\Pictures\\Holiday";
constexpr char16_t Filter[] = u"\".jpg\" OR \".png\"";
// The baseline passes this text ready made, while the library is given only Filter, the part
// between the parentheses.
constexpr char16_t ComposedFilter[] = u"System.FileExtension:=(\".jpg\" OR \".png\")";
// Launches between two clean-ups of the held operations.
constexpr int Batch = 256;

PCWSTR Text(const char16_t* text) { return reinterpret_cast<PCWSTR>(text); }

// The default is set after the reset, so that every lookup started from here on is held.
void HoldEverything() {
  sim::classes::ResetCompletionPlans();
  sim::SetDefaultCompletion({.when = sim::Completion::Held});
}

void LaunchLibrary(benchmark::State& state) {
  ShareScenario::Of(1).Ready();
  HoldEverything();
  test_support::LibraryModule library;
  if (!library.Loaded()) {
    Fail(library.Failure().c_str());
  }
  const HWND window = reinterpret_cast<HWND>(0x10);
  int launched = 0;
  for (auto _ : state) {
    if (library.LaunchImageViewer(window, Text(FilePath), Text(Filter)) != 1) std::abort();
    // Held operations pile up with each launch, so they are dropped every Batch launches with the
    // timer stopped. Of 600 launches, clean-ups follow the 256th and the 512th, and the last 88
    // are left to the call after the loop.
    if (++launched % Batch == 0) {
      state.PauseTiming();
      HoldEverything();
      state.ResumeTiming();
    }
  }
  // Runs while the library object is still in scope, so that operations holding the library's
  // handlers are dropped before it goes.
  HoldEverything();
}

// Owns one runtime string, deleted at the end of the block that declares it. Use it as a local and
// do not copy it: both copies would delete the same string.
struct String {
  explicit String(const char16_t* text) {
    WindowsCreateString(Text(text), static_cast<UINT32>(std::char_traits<char16_t>::length(text)), &value);
  }
  ~String() { WindowsDeleteString(value); }
  abi::HSTRING value = nullptr;
};

// A reference to a constant text, as the library passes the class names.
struct Reference {
  // The length leaves out the terminator. A string reference points at the caller's text and lives
  // in the header, so there is nothing to delete, but both must outlast every use of value.
  explicit Reference(const char16_t* text) {
    WindowsCreateStringReference(Text(text), static_cast<UINT32>(std::char_traits<char16_t>::length(text)), &header,
                                 &value);
  }
  abi::HSTRING_HEADER header;
  abi::HSTRING value = nullptr;
};

// Returns the factory with a reference that the caller must release. The name is needed only
// during the call, so a Reference on the stack is enough.
template <class Interface>
Interface* Factory(const char16_t* className) {
  const Reference name(className);
  Interface* factory = nullptr;
  if (abi::Failed(RoGetActivationFactory(name.value, abi::IidOf<Interface>, reinterpret_cast<void**>(&factory)))) {
    std::abort();
  }
  return factory;
}

// Activation yields an IInspectable; the wanted interface is queried from it and the first
// reference dropped, which leaves the caller with one reference to release.
template <class Interface>
Interface* Instance(const char16_t* className) {
  const Reference name(className);
  abi::IInspectable* made = nullptr;
  if (abi::Failed(RoActivateInstance(name.value, &made))) std::abort();
  Interface* instance = nullptr;
  made->QueryInterface(abi::IidOf<Interface>, reinterpret_cast<void**>(&instance));
  made->Release();
  return instance;
}

// What the library asks of the platform before it returns.
void LaunchDirectly() {
  auto* folders = Factory<abi::IStorageFolderStatics>(u"Windows.Storage.StorageFolder");
  // Stops the run if the file is missing, rather than timing a launch of nothing.
  if (GetFileAttributesW(Text(FilePath)) == INVALID_FILE_ATTRIBUTES) std::abort();
  auto* files = Factory<abi::IStorageFileStatics>(u"Windows.Storage.StorageFile");
  auto* launcher = Factory<abi::ILauncherStatics>(u"Windows.System.Launcher");
  auto* options = Instance<abi::ILauncherOptions>(u"Windows.System.LauncherOptions");
  auto* queryOptions = Instance<abi::IQueryOptions>(u"Windows.Storage.Search.QueryOptions");
  queryOptions->put_FolderDepth(abi::FolderDepth::Shallow);
  {
    const String filter(ComposedFilter);
    queryOptions->put_ApplicationSearchFilter(filter.value);
  }
  abi::FolderOperation* folderLookup = nullptr;
  {
    const String folder(FolderPath);
    folders->GetFolderFromPathAsync(folder.value, &folderLookup);
  }
  abi::FileOperation* fileLookup = nullptr;
  {
    const String file(FilePath);
    files->GetFileFromPathAsync(file.value, &fileLookup);
  }
  // Starts with one reference, which is released once the handler is attached; from then on the
  // held lookup keeps it alive. Only the folder lookup gets a handler.
  auto* handler = new NotedCompletion<abi::IStorageFolder*>();
  folderLookup->put_Completed(handler);
  handler->Release();
  // Everything obtained above is released once, in reverse order.
  fileLookup->Release();
  folderLookup->Release();
  queryOptions->Release();
  options->Release();
  launcher->Release();
  files->Release();
  folders->Release();
}

// Cleans up at the same interval as LaunchLibrary, so that both forms carry the same number of
// held operations and timer pauses.
void LaunchBaseline(benchmark::State& state) {
  ShareScenario::Of(1).Ready();
  HoldEverything();
  int launched = 0;
  for (auto _ : state) {
    LaunchDirectly();
    if (++launched % Batch == 0) {
      state.PauseTiming();
      HoldEverything();
      state.ResumeTiming();
    }
  }
  HoldEverything();
}

}  // namespace

void RegisterLaunchBenchmarks(const Scale& scale) {
  // Neither function reads its size, so the 1 here, or the 10 of the tiny scale, changes only the
  // name of the row.
  Register(scale, "launch/library", {1}, LaunchLibrary);
  Register(scale, "launch/baseline", {1}, LaunchBaseline);
}

}  // namespace quillon::bench
