/* The sample's window under Wine, driven as its user drives it (a selection, then a click of
 * "Share" or "Open"), with the simulated platform observed and steered through the kit's C
 * control API: what the share sheet and the launcher received, what the status line says,
 * and the failure message handled by the window procedure. Exit status 0 when all holds. */
#include <objbase.h>
#include <quillon_sim.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include "sample/sample_window.h"

/* Number of failed checks so far. main reads it twice: after the setup, to stop before a window is
   made, and at the end for the exit status. */
static int failures;

/* A failed check is printed and counted but does not stop the run, so the checks after it still
   report. */
static void Expect(int condition, const char* what) {
  printf("%s: %s\n", condition ? "ok" : "FAILED", what);
  if (!condition) ++failures;
}

/* Holds the function pointers of the control API. QuillonSimOpen fills it in main, so nothing may
   call through it before that. */
static QuillonSim sim;
/* Written by MakeFiles and read by PathOf, so no path can be built before MakeFiles has run. */
static WCHAR folder[MAX_PATH];

/* Kept in name order, as ListsTheFolder expects beach.jpg first. Three images and one text file
   let the Open scenario tell the images from the rest. */
static const WCHAR* const fileNames[] = {L"beach.jpg", L"dunes.png", L"notes.txt", L"summer day.jpg"};
#define FILE_COUNT (sizeof fileNames / sizeof fileNames[0])

/* The buffer must have room for MAX_PATH * 2 characters, because that size is passed on without
   being asked of the caller. */
static void PathOf(const WCHAR* name, WCHAR* path) { swprintf(path, MAX_PATH * 2, L"%ls\\%ls", folder, name); }

/* GetTempPathW ends its path with a backslash, so the format adds none. The process id gives
   concurrent runs separate folders, and a folder that already exists makes CreateDirectoryW fail,
   which returns 0. */
static int MakeFiles(void) {
  WCHAR temporary[MAX_PATH];
  size_t i = 0;
  GetTempPathW(MAX_PATH, temporary);
  swprintf(folder, MAX_PATH, L"%lsquillon-sample-%lu", temporary, GetCurrentProcessId());
  if (!CreateDirectoryW(folder, NULL)) return 0;
  for (i = 0; i < FILE_COUNT; ++i) {
    WCHAR path[MAX_PATH * 2];
    HANDLE file = INVALID_HANDLE_VALUE;
    PathOf(fileNames[i], path);
    file = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return 0;
    CloseHandle(file);
  }
  return 1;
}

/* RemoveDirectoryW takes only an empty folder, so the files go first. By then ShowsAFileThatIsGone
   may have deleted notes.txt; the failed second delete is ignored. */
static void RemoveFiles(void) {
  size_t i = 0;
  for (i = 0; i < FILE_COUNT; ++i) {
    WCHAR path[MAX_PATH * 2];
    PathOf(fileNames[i], path);
    DeleteFileW(path);
  }
  RemoveDirectoryW(folder);
}

/* Selects exactly the named entries of the list, then clicks the button as the user does:
 * its notification reaches the window procedure. */
static void SelectAndClick(HWND window, const WCHAR* const* names, int count, int button) {
  HWND list = GetDlgItem(window, SAMPLE_FILE_LIST);
  int i = 0;
  /* Index -1 addresses all entries at once, which clears what an earlier scenario selected. */
  SendMessageW(list, LB_SETSEL, FALSE, -1);
  for (i = 0; i < count; ++i) {
    /* The search begins before the first entry. Each name must be in the list: a miss returns
       LB_ERR, which is -1, and LB_SETSEL would take that as all entries. */
    const LRESULT index = SendMessageW(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)names[i]);
    SendMessageW(list, LB_SETSEL, TRUE, index);
  }
  /* Sent rather than posted, so the window procedure has handled the click when this returns and
     the status line can be read at once. */
  SendMessageW(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), (LPARAM)GetDlgItem(window, button));
}

/* Waits until the platform is idle, then hands the window what was posted to it. */
static void Settle(void) {
  MSG message;
  /* Waiting comes first: a failure message is posted from the platform's side, and a queue emptied
     earlier would miss it. */
  sim.WaitUntilIdle();
  /* PeekMessageW returns at once when the queue is empty, where GetMessageW would block. The null
     window takes messages for any window of this thread. */
  while (PeekMessageW(&message, NULL, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

static int StatusIs(HWND window, const WCHAR* expected) {
  WCHAR status[256];
  GetDlgItemTextW(window, SAMPLE_STATUS, status, 256);
  if (wcscmp(status, expected) != 0) printf("  status: %ls\n", status);
  return wcscmp(status, expected) == 0;
}

/* The platform's record, as JSON text; freed by the caller. */
static char* Record(void) {
  char* record = QuillonSimCopyText(sim.Record);
  printf("  record: %s\n", record != NULL ? record : "(none)");
  return record;
}

/* A null text holds nothing, so a missing record fails the positive checks. The negated ones would
   pass on it, which is why they stand beside positive ones. */
static int Holds(const char* text, const char* part) { return text != NULL && strstr(text, part) != NULL; }

static void ListsTheFolder(HWND window) {
  HWND list = GetDlgItem(window, SAMPLE_FILE_LIST);
  WCHAR first[MAX_PATH];
  Expect(SendMessageW(list, LB_GETCOUNT, 0, 0) == (LRESULT)FILE_COUNT, "the list holds the folder's four files");
  SendMessageW(list, LB_GETTEXT, 0, (LPARAM)first);
  Expect(wcscmp(first, L"beach.jpg") == 0, "in order of their names");
}

static void SharesTheSelectedFiles(HWND window) {
  static const WCHAR* const selection[] = {L"dunes.png", L"summer day.jpg"};
  char* record = NULL;
  sim.Reset();
  SelectAndClick(window, NULL, 0, SAMPLE_SHARE_BUTTON);
  Expect(StatusIs(window, L"Select the files to share."), "Share without a selection asks for one");
  SelectAndClick(window, selection, 2, SAMPLE_SHARE_BUTTON);
  /* Read before Settle, so this is what the click itself left, not what a later completion
     brought. */
  Expect(StatusIs(window, L"Sharing 2 files."), "Share with two files selected returns 1");
  Settle();
  record = Record();
  Expect(Holds(record, "\"title\":\"Shared from the Quillon sample\""), "the sheet has the sample's title");
  /* The name with a space went through the list in quotes. */
  Expect(Holds(record, "\"name\":\"dunes.png\"") && Holds(record, "\"name\":\"summer day.jpg\"") &&
             strstr(record, "\"name\":\"dunes.png\"") < strstr(record, "\"name\":\"summer day.jpg\""),
         "the sheet holds both files, in list order");
  Expect(!Holds(record, "beach.jpg") && !Holds(record, "notes.txt"), "and no file that was not selected");
  QuillonSimFreeText(record);
}

static void OpensTheSelectedFileWithItsImages(HWND window) {
  static const WCHAR* const selection[] = {L"beach.jpg"};
  char* record = NULL;
  sim.Reset();
  SelectAndClick(window, selection, 1, SAMPLE_OPEN_BUTTON);
  Expect(StatusIs(window, L"Opening the file."), "Open returns 1");
  Settle();
  /* The same text is checked again because a failure message handled in Settle would have replaced
     it, as ShowsAFailedLaunch shows. */
  Expect(StatusIs(window, L"Opening the file."), "a launch that opens the viewer posts nothing");
  record = Record();
  /* The fragment runs from the end of the file name into the next field, so both must belong to
     the same launch. */
  Expect(Holds(record, "beach.jpg\",\"with_options\":true"), "the launcher opens the selected file");
  Expect(Holds(record, "\"dunes.png\"") && Holds(record, "\"summer day.jpg\"") && !Holds(record, "notes.txt"),
         "with the folder's images, and not its other files, to step through");
  QuillonSimFreeText(record);
}

static void ShowsAFailedLaunch(HWND window) {
  static const WCHAR* const selection[] = {L"dunes.png"};
  sim.Reset();
  /* Planned before the click, since the launch starts inside it. */
  sim.PlanCompletion("LaunchFileWithOptionsAsync", 1, 0, QUILLON_SIM_COMPLETE_ON_WORKER, (int)E_ACCESSDENIED, 0, 1);
  SelectAndClick(window, selection, 1, SAMPLE_OPEN_BUTTON);
  Expect(StatusIs(window, L"Opening the file."), "Open of a launch that will fail returns 1");
  Settle();
  Expect(StatusIs(window, L"The viewer could not be opened."),
         "its failure message reaches the window procedure, which shows it");
}

static void ShowsNothingForALaunchCompletedWithFalse(HWND window) {
  static const WCHAR* const selection[] = {L"dunes.png"};
  sim.Reset();
  /* Differs from the plan in ShowsAFailedLaunch in two values: 0 in place of E_ACCESSDENIED, and a
     final 0 in place of 1. */
  sim.PlanCompletion("LaunchFileWithOptionsAsync", 1, 0, QUILLON_SIM_COMPLETE_ON_WORKER, 0, 0, 0);
  SelectAndClick(window, selection, 1, SAMPLE_OPEN_BUTTON);
  Settle();
  Expect(StatusIs(window, L"Opening the file."), "a launch the platform completes with false posts no message");
  /* Without this, an unchanged status could also mean that no launch was tried. Earlier scenarios
     launched too, so the count of 1 depends on the Reset above. */
  Expect(sim.CallCount("LaunchFileWithOptionsAsync") == 1, "though the launcher was called");
}

static void ShowsAFileThatIsGone(HWND window) {
  static const WCHAR* const selection[] = {L"notes.txt"};
  WCHAR path[MAX_PATH * 2];
  sim.Reset();
  PathOf(L"notes.txt", path);
  /* Deleted only after the window has listed it, so it can still be selected. This scenario runs
     last because the Open scenario needs notes.txt present to show that it is left out. */
  DeleteFileW(path);
  SelectAndClick(window, selection, 1, SAMPLE_OPEN_BUTTON);
  Expect(StatusIs(window, L"The file could not be opened: it is gone, or the system refused."),
         "Open of a file deleted since it was listed returns 0");
  Settle();
  Expect(sim.CallCount("LaunchFileWithOptionsAsync") == 0, "and the launcher is never called");
}

int main(void) {
  SampleLibrary library;
  HWND window = NULL;
  if (FAILED(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED))) return 2;
  Expect(QuillonSimOpen(&sim), "the provider the prefix registers is open with all its functions");
  Expect(SampleLoadLibrary(&library), "Quillon.dll is loaded from beside the program");
  Expect(MakeFiles(), "the sample folder is made");
  /* All three setup steps report before this stops the run; the scenarios need each of them. */
  if (failures != 0) return 1;

  window = SampleCreateWindow(GetModuleHandleW(NULL), folder, &library);
  Expect(window != NULL, "the sample's window is made");
  if (window != NULL) {
    ListsTheFolder(window);
    SharesTheSelectedFiles(window);
    OpensTheSelectedFileWithItsImages(window);
    ShowsAFailedLaunch(window);
    ShowsNothingForALaunchCompletedWithFalse(window);
    ShowsAFileThatIsGone(window);
    DestroyWindow(window);
  }
  /* Lets outstanding platform work finish before the files and this program's reference to the
     library go. */
  sim.WaitUntilIdle();
  RemoveFiles();
  /* The library stays loaded once it has handed the platform its handlers; the provider
   * serves what it holds to the end of the process. */
  FreeLibrary(library.module);
  CoUninitialize();
  return failures == 0 ? 0 : 1;
}
