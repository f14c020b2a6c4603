/*
 * Loads Quillon.dll, calls its two exports one after the other on the window's thread, and turns
 * each result into report lines and a question for the person. The share comes first, then the
 * launch. After each call the window's messages are pumped for a fixed time, so that work the call
 * left running can go on before the person is asked. Each path adds a share_sheet_seen and a
 * viewer_seen line, skipped with a reason when the call was not made or returned 0.
 */
#include "field_check/library_calls.h"

#include <quillon.h>

#include <string>

#include "field_check/check_window.h"
#include "field_check/result_text.h"

namespace quillon::field_check {

namespace {

// How long the check lets the library's walk and chain run before it asks.
constexpr DWORD OutcomeWait = 3000;

// Null when the module has no export of that name, so the result must be tested before it is
// called.
template <class Function>
Function ExportOf(HMODULE module, const char* name) {
  // Through void (*)(void): the change of function type is meant.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// The quotes keep a space inside a path from looking like the space that separates two paths in
// the list.
std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

void Share(HWND window, const ScratchFiles& files, QuillonShareThisListFunction share, Questions& questions,
           Report& report) {
  const std::wstring list = Quoted(files.sharedFiles[0]) + L" " + Quoted(files.sharedFiles[1]);
  ShowStatus(window, L"Sharing two temporary files through Quillon.dll...");
  const int shared = share(window, list.c_str(), L"Quillon check", L"Two temporary files, shared through Quillon.dll");
  // The int is made unsigned before it is printed, so a result of -1 would read 4294967295.
  report.Add(L"share_this_list", L"returned " + DecimalText(static_cast<unsigned>(shared)));
  PumpFor(OutcomeWait);
  report.Add(L"share_sheet_seen",
             shared == 0 ? questions.Skip(L"ShareThisList returned 0")
                         : questions.Ask(L"Did a share sheet open with two files, quillon-check-share-1.txt and "
                                         L"quillon-check-share-2.txt?\n\nAnswer, then close the sheet."));
}

void Launch(HWND window, const ScratchFiles& files, QuillonLaunchImageViewerFunction launch, Questions& questions,
            Report& report) {
  ShowStatus(window, L"Opening a temporary image with its neighbours through Quillon.dll...");
  // The counter is a running total, so the launch's own messages are the difference: 1 before and
  // 3 after gives 2. It has to be read before the call, since a message may arrive as soon as the
  // pump runs.
  const unsigned failuresBefore = LaunchFailureMessages();
  const int launched = launch(window, files.firstImage.c_str(), L"\".bmp\"");
  report.Add(L"launch_image_viewer", L"returned " + DecimalText(static_cast<unsigned>(launched)));
  PumpFor(OutcomeWait);
  const unsigned failures = LaunchFailureMessages() - failuresBefore;
  report.Add(
      L"launch_failure_message",
      failures == 0 ? L"none" : L"posted " + DecimalText(failures) + L" time(s): the viewer could not be opened");
  report.Add(L"viewer_seen",
             launched == 0 ? questions.Skip(L"LaunchImageViewer returned 0")
                           : questions.Ask(L"Did an image viewer open quillon-check-1.bmp (a blue square), and can "
                                           L"you step from it to the next images (green, then red)?\n\nAnswer, "
                                           L"then close the viewer."));
}

}  // namespace

void RunLibraryCalls(HWND window, const ScratchFiles& files, Questions& questions, Report& report) {
  // The program's own folder and the system's only, as a host should load it.
  const HMODULE module =
      LoadLibraryExW(L"Quillon.dll", nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module == nullptr) {
    report.Add(L"quillon_dll", L"not loaded (error " + DecimalText(GetLastError()) +
                                   L"): Quillon.dll must lie beside quillon-check.exe");
    report.Add(L"share_sheet_seen", questions.Skip(L"Quillon.dll was not loaded"));
    report.Add(L"viewer_seen", questions.Skip(L"Quillon.dll was not loaded"));
    return;
  }
  // The call is told of one element fewer than there are, so the last one stays zero and ends the
  // text even when a long path is cut short.
  wchar_t path[MAX_PATH + 1] = {};
  GetModuleFileNameW(module, path, MAX_PATH);
  report.Add(L"quillon_dll", std::wstring(L"loaded from ") + path);
  const auto share = ExportOf<QuillonShareThisListFunction>(module, "ShareThisList");
  const auto launch = ExportOf<QuillonLaunchImageViewerFunction>(module, "LaunchImageViewer");
  // Both exports and the files are needed before either call is made: one missing export skips
  // both questions. If the files are missing as well, they are the reason given.
  if (share == nullptr || launch == nullptr || !files.made) {
    const wchar_t* reason = files.made ? L"Quillon.dll lacks an export" : L"no temporary files";
    report.Add(L"share_sheet_seen", questions.Skip(reason));
    report.Add(L"viewer_seen", questions.Skip(reason));
  } else {
    Share(window, files, share, questions, report);
    Launch(window, files, launch, questions, report);
  }
  // Once a call has handed the platform a handler, the library stays loaded all the same.
  FreeLibrary(module);
}

}  // namespace quillon::field_check
