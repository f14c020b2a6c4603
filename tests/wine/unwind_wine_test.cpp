// On x64 the system finds each frame of a stack through the unwind data of its function:
// a structured exception raised beneath the library, a debugger or a crash report walks
// through the library's frames back to the host only if the library describes them. A
// stack walk from inside the library (its debug output raises an exception that a vectored
// handler sees while the export is still running) must reach the test's own frame that
// called the export.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/support/library_module.h"
#include "tests/support/wine/sim_provider.h"

namespace quillon::wine_tier {
namespace {

using test_support::LibraryModule;

constexpr DWORD DebugPrint = 0x40010006;      // DBG_PRINTEXCEPTION_C
constexpr DWORD DebugPrintWide = 0x4001000A;  // DBG_PRINTEXCEPTION_WIDE_C

std::vector<void*> walked;

LONG CALLBACK WalkTheStack(EXCEPTION_POINTERS* exception) {
  const DWORD code = exception->ExceptionRecord->ExceptionCode;
  if ((code == DebugPrint || code == DebugPrintWide) && walked.empty()) {
    void* frames[62] = {};
    walked.assign(frames, frames + RtlCaptureStackBackTrace(0, 62, frames, nullptr));
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

// The module that holds a code address; none for a null one (which GetModuleHandleExW
// would take for a question about the program).
HMODULE ModuleOf(void* address) {
  if (address == nullptr) return nullptr;
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     static_cast<LPCWSTR>(address), &module);
  return module;
}

TEST(Unwinding, AStackWalkFromInsideTheLibraryReachesTheHostsCaller) {
  SimProvider provider;
  ASSERT_TRUE(provider.Loaded());
  provider.Reset();
  LibraryModule library;
  ASSERT_TRUE(library.Loaded()) << library.Failure();
  void* const handler = AddVectoredExceptionHandler(1, WalkTheStack);
  ASSERT_NE(handler, nullptr);
  // The existence check writes "File not found" to the debugger output.
  EXPECT_EQ(library.LaunchImageViewer(nullptr, L"Z:\\no\\such\\file.jpg", nullptr), 0);
  RemoveVectoredExceptionHandler(handler);
  ASSERT_FALSE(walked.empty()) << "no debug output seen";

  // The frames of the library, then straight away this program's frame that called the
  // export. A frame the walk cannot describe would be read as a leaf: what follows it is
  // whatever lies on the stack there.
  const HMODULE program = GetModuleHandleW(nullptr);
  std::vector<HMODULE> modules;
  for (void* frame : walked) modules.push_back(ModuleOf(frame));
  const auto inLibrary = std::find(modules.begin(), modules.end(), library.Handle());
  ASSERT_NE(inLibrary, modules.end()) << "the walk never reached the library";
  const auto past = std::find_if(inLibrary, modules.end(), [&](HMODULE module) { return module != library.Handle(); });
  ASSERT_NE(past, modules.end()) << "the walk ended in the library";
  EXPECT_EQ(*past, program) << "the walk was lost after frame " << (past - modules.begin()) << " of " << modules.size()
                            << ", in the library";
}

}  // namespace
}  // namespace quillon::wine_tier
