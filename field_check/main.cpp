// quillon-check.exe: run once by a person on a Windows machine, it finds out what the
// library meets there (see options.h for its command line) and writes it all to a report,
// quillon-check-report.txt beside itself, for the person to send back.
#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

#include <quillon.h>

#include <string>

#include "field_check/apartment_name.h"
#include "field_check/arrival.h"
#include "field_check/check_window.h"
#include "field_check/library_calls.h"
#include "field_check/machine_facts.h"
#include "field_check/options.h"
#include "field_check/platform_probes.h"
#include "field_check/questions.h"
#include "field_check/report.h"
#include "field_check/result_text.h"
#include "field_check/scratch_files.h"

namespace {

using namespace quillon::field_check;

constexpr const wchar_t* ReportName = L"quillon-check-report.txt";
constexpr const wchar_t* Title = L"Quillon check";

std::wstring FolderOfProgram() {
  wchar_t path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, length);
  const std::size_t slash = folder.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring(L".") : folder.substr(0, slash);
}

// Where the report went, or empty text: beside the program, or where the command line said;
// in the temporary folder when the program's folder cannot be written (Program Files).
std::wstring WriteReport(const Report& report, const Options& options) {
  if (!options.reportPath.empty()) return report.WriteTo(options.reportPath) ? options.reportPath : L"";
  const std::wstring beside = FolderOfProgram() + L"\\" + ReportName;
  if (report.WriteTo(beside)) return beside;
  wchar_t temporary[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathW(MAX_PATH + 1, temporary);
  if (length == 0 || length > MAX_PATH) return {};
  const std::wstring elsewhere = std::wstring(temporary) + ReportName;
  return report.WriteTo(elsewhere) ? elsewhere : L"";
}

int Finish(const Report& report, const Options& options, int status) {
  const std::wstring written = WriteReport(report, options);
  if (options.asksPerson) {
    // A report that could not be written is shown instead, for the person to copy.
    const std::wstring text = written.empty()
                                  ? L"The report could not be written. It is:\n\n" + report.Text()
                                  : L"The report is in\n\n" + written + L"\n\nPlease send that file back. Thank you.";
    MessageBoxW(nullptr, text.c_str(), Title, written.empty() ? MB_ICONERROR : MB_ICONINFORMATION);
  }
  return written.empty() ? 1 : status;
}

// What the check is about to do, for the person to agree to; false when they would rather not.
bool PersonAgrees(HWND window) {
  return MessageBoxW(
             window,
             L"This check makes a few temporary files, then opens a share sheet and an image viewer twice "
             L"each (first by itself, then through Quillon.dll) and asks you each time whether it appeared. "
             L"Close each sheet and viewer after you have answered. It ends by writing a report for you to send back.",
             Title, MB_OKCANCEL | MB_ICONINFORMATION) == IDOK;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  const Options options = arguments != nullptr ? ReadOptions(count, arguments) : Options{};
  if (arguments != nullptr) LocalFree(arguments);

  Report report;
  report.Add(L"check_version", L"" QUILLON_VERSION_STRING);
  AddMachineFacts(report);
  if (!options.problem.empty()) {
    report.Add(L"usage_error", options.problem);
    return Finish(report, options, 2);
  }

  // The UI thread of a file manager: a single-threaded apartment with a window and its loop.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  report.Add(L"com_initialise", ResultText(com));
  NoteUiThread();
  report.Add(L"ui_thread", DecimalText(GetCurrentThreadId()));
  report.Add(L"ui_thread_apartment", ApartmentOfThisThread());
  const HWND window = CreateCheckWindow(instance);
  if (window == nullptr) {
    report.Add(L"window", L"could not be made (error " + DecimalText(GetLastError()) + L")");
  } else if (options.asksPerson && !PersonAgrees(window)) {
    report.Add(L"stopped", L"by the person, before the checks");
  } else {
    const ScratchFiles files = MakeScratchFiles();
    report.Add(L"temporary_folder", files.folder + (files.made ? L"" : L" (its files could not be made)"));
    Questions questions(window, options);
    RunPlatformProbes(window, files, questions, report);
    RunLibraryCalls(window, files, questions, report);
    ShowStatus(window, L"Writing the report...");
    report.Add(L"temporary_files",
               RemoveScratchFiles(files) ? L"removed" : L"not all removed (a viewer may still hold them)");
  }
  if (window != nullptr) DestroyWindow(window);
  const int status = Finish(report, options, 0);
  if (SUCCEEDED(com)) CoUninitialize();
  return status;
}
