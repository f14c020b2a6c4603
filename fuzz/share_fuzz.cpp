// ShareThisList with arbitrary path lists, through the shipped library over the simulated
// platform, on a small tree of real files. The sheet must show exactly the items that the
// model of the walk expects, in list order: the entries the grammar's model reads, each
// looked up as the platform answers (its folder first, then the item in that folder), up
// to the end of the list. A malformed entry or a folder that cannot be opened shows no
// sheet; an item that cannot be found is left out. After each input the library is brought
// back to where it was (the window's sheet answering with a share of one file, the latest
// share empty), and so must every object and string it was handed be; at the end the
// library is unloaded and must have released everything.
//
// The first input byte chooses how the platform completes (on a worker, after or before
// the attach, inline) and how the sheet reads the items; the rest is the list.
#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "boundary/exports.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/path_list_model.h"
#include "sim/classes/classes_control.h"
#include "sim/classes/file_system.h"
#include "sim/classes/paths.h"
#include "sim/classes/recorder.h"
#include "sim/core/state.h"
#include "sim/runtime/control.h"

namespace {

using quillon::DllMainFunction;
using quillon::ShareThisListFunction;
using quillon::sim::ItemKind;
using quillon::sim::SharedItem;
namespace classes = quillon::sim::classes;

const HWND Window = reinterpret_cast<HWND>(0x10);

struct Library {
  std::filesystem::path tree;
  void* handle = nullptr;
  ShareThisListFunction share = nullptr;
  DllMainFunction dllMain = nullptr;
  std::size_t liveObjectsBefore = 0;  // before the library was loaded
  std::size_t liveObjectsIdle = 0;    // with the library holding an empty share
  std::size_t liveStringsIdle = 0;
};
Library library;

[[noreturn]] void SetUpFailed(const char* what) {
  std::fprintf(stderr, "share fuzz set-up: %s\n", what);
  std::exit(2);
}

void MakeTree(const std::filesystem::path& root) {
  for (const char* file :
       {"one/a.txt", "one/b.txt", "one/Sub/deep.txt", "two/c d.txt", "two/e.TXT", "top.txt", "zed/z.txt"}) {
    std::filesystem::create_directories((root / file).parent_path());
    std::ofstream(root / file) << file;
  }
  std::filesystem::create_directories(root / "empty");
}

void Share(const char16_t* list) {
  if (library.share(Window, list, u"", u"") != 1) SetUpFailed("a share was refused");
  quillon::sim::WaitUntilIdle();
}

// Brings the library to where it was after the set-up: the window's sheet answers with a
// share of one file, and the latest share holds nothing.
void ShareOneThenNothing() {
  Share(u"C:\\top.txt");
  Share(u"");
}

void Unload() {
  quillon::sim::SetDefaultCompletion({});
  quillon::sim::WaitUntilIdle();
  // The module pinned itself at its first binding: only the end of the run takes it out.
  quillon::sim::DropModulePins();
  library.dllMain(nullptr, DLL_PROCESS_DETACH, nullptr);
  dlclose(library.handle);
  quillon::sim::WaitUntilIdle();
  std::filesystem::remove_all(library.tree);
  if (quillon::sim::LiveObjects() != library.liveObjectsBefore || quillon::sim::LiveStrings() != 0) {
    std::fprintf(stderr, "share fuzz: after unload %zu objects are alive (%zu before the load), %zu strings\n",
                 quillon::sim::LiveObjects(), library.liveObjectsBefore, quillon::sim::LiveStrings());
    std::_Exit(1);
  }
  quillon::sim::Reset();
}

// What the platform answers for a path: the item and its names as the file system spells
// them, or nothing for a path it refuses or cannot find.
std::optional<classes::FoundItem> LookUp(std::u16string_view text) {
  const std::optional<classes::WindowsPath> path = classes::ParseWindowsPath(text);
  if (!path) return std::nullopt;
  classes::FoundItem found = classes::LookAt(*path);
  if (found.kind == classes::EntryKind::Missing) return std::nullopt;
  return found;
}

struct ExpectedSheet {
  bool shown = false;
  std::vector<SharedItem> items;
};

ExpectedSheet ExpectedFor(const std::u16string& list) {
  ExpectedSheet sheet;
  for (const quillon::fuzz::ModelRead& read : quillon::fuzz::ModelReads(list)) {
    if (read.outcome == quillon::share::PathOutcome::ListEnd) {
      sheet.shown = !sheet.items.empty();
      return sheet;
    }
    if (read.outcome == quillon::share::PathOutcome::MalformedEntry) return {};
    const std::u16string folderText = list.substr(read.folderStart, read.folderLength);
    const std::u16string name = list.substr(read.nameStart, read.nameLength);
    const std::optional<classes::FoundItem> folder = LookUp(folderText);
    if (!folder || folder->kind != classes::EntryKind::Folder) return {};
    if (!classes::IsValidName(name)) continue;
    const classes::WindowsPath folderPath{
        .root = classes::ParseWindowsPath(folderText)->root, .components = folder->names, .trailingSeparator = false};
    const std::optional<classes::FoundItem> item =
        LookUp(folderPath.Text() + (folderPath.components.empty() ? u"" : u"\\") + name);
    if (!item) continue;
    const classes::WindowsPath itemPath{.root = folderPath.root, .components = item->names, .trailingSeparator = false};
    sheet.items.push_back({.name = item->names.back(),
                           .path = itemPath.Text(),
                           .kind = item->kind == classes::EntryKind::Folder ? ItemKind::Folder : ItemKind::File});
  }
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quillon::sim::Reset();
  quillon::sim::InstallRuntimeClasses();
  library.liveObjectsBefore = quillon::sim::LiveObjects();
  std::random_device random;
  library.tree = std::filesystem::temp_directory_path() / ("quillon-share-fuzz-" + std::to_string(random()));
  MakeTree(library.tree);
  quillon::sim::Mount(u"C:", library.tree.string());
  // Z: is the host's root by default; here it is a folder of the tree.
  quillon::sim::Mount(u"Z:", (library.tree / "zed").string());

  library.handle = dlopen(QUILLON_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  if (library.handle == nullptr) SetUpFailed(dlerror());
  library.share = reinterpret_cast<ShareThisListFunction>(dlsym(library.handle, "ShareThisList"));
  library.dllMain = reinterpret_cast<DllMainFunction>(dlsym(library.handle, "DllMain"));
  if (library.share == nullptr || library.dllMain == nullptr) SetUpFailed("an entry point is missing");
  if (library.dllMain(nullptr, DLL_PROCESS_ATTACH, nullptr) != TRUE) SetUpFailed("the attach failed");
  // The window's sheet is bound the first time it is shown, and stays bound.
  ShareOneThenNothing();
  library.liveObjectsIdle = quillon::sim::LiveObjects();
  library.liveStringsIdle = quillon::sim::LiveStrings();
  std::atexit(Unload);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using quillon::sim::Completion;
  if (size == 0) return 0;
  constexpr Completion Completions[] = {Completion::Worker, Completion::AfterAttach, Completion::BeforeAttach,
                                        Completion::Inline};
  const std::uint8_t mode = data[0];
  const std::u16string list = quillon::fuzz::DecodeText(
      data + 1, size - 1,
      {u"C:\\", u"one\\", u"two\\", u"Sub\\", u"a.txt", u"b.txt", u"c d.txt", u"\"", u" ", u"C:\\one\\", u"deep.txt",
       u"missing", u"top.txt", u"empty\\", u"e.txt", u"Z:\\z.txt"});

  quillon::sim::SetDefaultCompletion({.when = Completions[mode & 3]});
  quillon::sim::SetShareSheetMode({.thread = quillon::sim::ShareSheetThread::Calling,
                                   .enumeration = (mode & 4) != 0 ? quillon::sim::ShareEnumeration::GetMany
                                                                  : quillon::sim::ShareEnumeration::MoveNext,
                                   .batch = 1u + ((mode >> 3) & 7u)});
  // What the platform records of earlier inputs: their sheets and the journal of calls.
  classes::ResetRecords();
  quillon::sim::ResetJournal();

  QUILLON_FUZZ_CHECK(library.share(Window, list.c_str(), u"fuzz", u"") == 1, list);
  quillon::sim::WaitUntilIdle();

  const ExpectedSheet expected = ExpectedFor(list);
  const std::vector<quillon::sim::SheetRecord> sheets = quillon::sim::Sheets();
  QUILLON_FUZZ_CHECK(sheets.size() == (expected.shown ? 1u : 0u), list);
  if (expected.shown) {
    const quillon::sim::SheetRecord& sheet = sheets[0];
    QUILLON_FUZZ_CHECK(sheet.failure.empty(), list);
    QUILLON_FUZZ_CHECK(sheet.finished, list);
    QUILLON_FUZZ_CHECK(sheet.window == Window, list);
    QUILLON_FUZZ_CHECK(sheet.title == u"fuzz", list);
    QUILLON_FUZZ_CHECK(sheet.items.size() == expected.items.size(), list);
    for (std::size_t at = 0; at < expected.items.size(); ++at) {
      QUILLON_FUZZ_CHECK(sheet.items[at].name == expected.items[at].name, list);
      QUILLON_FUZZ_CHECK(sheet.items[at].path == expected.items[at].path, list);
      QUILLON_FUZZ_CHECK(sheet.items[at].kind == expected.items[at].kind, list);
    }
  }

  quillon::sim::SetDefaultCompletion({});
  ShareOneThenNothing();
  QUILLON_FUZZ_CHECK(quillon::sim::LiveObjects() == library.liveObjectsIdle, list);
  QUILLON_FUZZ_CHECK(quillon::sim::LiveStrings() == library.liveStringsIdle, list);
  return 0;
}
