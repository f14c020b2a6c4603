/* Runs the installed kit's sample program on a folder of two photos and drives its window
 * from outside, as a user would: the window lists both, "Share" with both selected and
 * "Open" with one selected report on its status line, and once closed the program ends
 * with status 0. Exit status 0 when everything is as expected.
 *
 *   sample_check.exe SAMPLE_EXE */
#include <windows.h>

#include <shellapi.h>
#include <stdio.h>
#include <wchar.h>

/* The sample's window class and control identifiers (sample/sample_window.h). */
#define SAMPLE_WINDOW_CLASS L"QuillonSampleWindow"
#define SAMPLE_FILE_LIST 101
#define SAMPLE_SHARE_BUTTON 102
#define SAMPLE_OPEN_BUTTON 103
#define SAMPLE_STATUS 104

static int failures;

static void Expect(int condition, const char* what) {
  printf("%s: %s\n", condition ? "ok" : "FAILED", what);
  if (!condition) ++failures;
}

static int MakeFile(const wchar_t* folder, const wchar_t* name) {
  wchar_t path[MAX_PATH * 2];
  HANDLE file = INVALID_HANDLE_VALUE;
  swprintf(path, MAX_PATH * 2, L"%ls\\%ls", folder, name);
  file = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return 0;
  CloseHandle(file);
  return 1;
}

static void RemoveFile(const wchar_t* folder, const wchar_t* name) {
  wchar_t path[MAX_PATH * 2];
  swprintf(path, MAX_PATH * 2, L"%ls\\%ls", folder, name);
  DeleteFileW(path);
}

/* The sample's window of the process, once it is shown; NULL after timeout milliseconds.
 * Found as soon as it exists, the window may still be making its controls and its list:
 * the sample shows it once they are made. */
static HWND WindowOf(DWORD process, HANDLE processHandle, DWORD timeout) {
  const DWORD start = GetTickCount();
  do {
    HWND window = NULL;
    while ((window = FindWindowExW(NULL, window, SAMPLE_WINDOW_CLASS, NULL)) != NULL) {
      DWORD owner = 0;
      GetWindowThreadProcessId(window, &owner);
      if (owner == process && IsWindowVisible(window)) return window;
    }
    /* A program that has ended makes no window. */
    if (WaitForSingleObject(processHandle, 50) == WAIT_OBJECT_0) return NULL;
  } while (GetTickCount() - start < timeout);
  return NULL;
}

static void Click(HWND window, int button) {
  SendMessageW(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), (LPARAM)GetDlgItem(window, button));
}

static int StatusIs(HWND window, const wchar_t* expected) {
  wchar_t status[256];
  /* Across processes, the system copies the text back. */
  SendMessageW(GetDlgItem(window, SAMPLE_STATUS), WM_GETTEXT, 256, (LPARAM)status);
  if (wcscmp(status, expected) != 0) printf("  status: %ls\n", status);
  return wcscmp(status, expected) == 0;
}

int main(void) {
  wchar_t** arguments = NULL;
  int count = 0;
  wchar_t temporary[MAX_PATH];
  wchar_t folder[MAX_PATH];
  wchar_t commandLine[MAX_PATH * 3];
  STARTUPINFOW startup;
  PROCESS_INFORMATION started;
  HWND window = NULL;
  HWND list = NULL;
  DWORD exitCode = 1;

  arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == NULL || count != 2) {
    fprintf(stderr, "usage: sample_check SAMPLE_EXE\n");
    return 2;
  }
  GetTempPathW(MAX_PATH, temporary);
  swprintf(folder, MAX_PATH, L"%lsquillon-sample-check-%lu", temporary, GetCurrentProcessId());
  Expect(CreateDirectoryW(folder, NULL) && MakeFile(folder, L"beach.jpg") && MakeFile(folder, L"dunes.png"),
         "a folder of two photos is made");

  swprintf(commandLine, MAX_PATH * 3, L"\"%ls\" \"%ls\"", arguments[1], folder);
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  if (!CreateProcessW(arguments[1], commandLine, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &started)) {
    Expect(0, "the installed sample starts");
    return 1;
  }
  window = WindowOf(started.dwProcessId, started.hProcess, 60000);
  Expect(window != NULL, "the installed sample, with the installed DLL beside it, opens its window");
  if (window != NULL) {
    list = GetDlgItem(window, SAMPLE_FILE_LIST);
    Expect(SendMessageW(list, LB_GETCOUNT, 0, 0) == 2, "its list holds the folder's two photos");
    SendMessageW(list, LB_SETSEL, TRUE, -1);
    Click(window, SAMPLE_SHARE_BUTTON);
    Expect(StatusIs(window, L"Sharing 2 files."), "Share with both selected returns 1");
    SendMessageW(list, LB_SETSEL, FALSE, -1);
    SendMessageW(list, LB_SETSEL, TRUE, 0);
    Click(window, SAMPLE_OPEN_BUTTON);
    Expect(StatusIs(window, L"Opening the file."), "Open with one selected returns 1");
    PostMessageW(window, WM_CLOSE, 0, 0);
  }
  /* Waited on as a process: a sample that does not end in time is ended. */
  if (WaitForSingleObject(started.hProcess, 30000) != WAIT_OBJECT_0) {
    TerminateProcess(started.hProcess, 3);
    WaitForSingleObject(started.hProcess, INFINITE);
  }
  GetExitCodeProcess(started.hProcess, &exitCode);
  Expect(exitCode == 0, "closed, the sample ends with status 0");
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);

  RemoveFile(folder, L"beach.jpg");
  RemoveFile(folder, L"dunes.png");
  RemoveDirectoryW(folder);
  LocalFree(arguments);
  return failures == 0 ? 0 : 1;
}
