/* A host linked against the installed package: it calls both exports by the import library
 * and checks what they return, and that the DLL it runs with is the one beside it. Exit
 * status 0 when everything is as expected. */
#include <quillon.h>

#include <stdio.h>
#include <wchar.h>

static int failures;

static void Expect(int condition, const char* what) {
  printf("%s: %s\n", condition ? "ok" : "FAILED", what);
  if (!condition) ++failures;
}

int main(void) {
  wchar_t program[MAX_PATH];
  wchar_t library[MAX_PATH];
  wchar_t folder[MAX_PATH];
  wchar_t photo[MAX_PATH + 16];
  wchar_t missing[MAX_PATH + 16];
  DWORD length = GetModuleFileNameW(NULL, program, MAX_PATH);
  while (length > 0 && program[length - 1] != L'\\') --length;
  program[length] = L'\0';
  Expect(GetModuleFileNameW(GetModuleHandleW(L"Quillon.dll"), library, MAX_PATH) > 0 &&
             _wcsnicmp(library, program, length) == 0 && _wcsicmp(library + length, L"Quillon.dll") == 0,
         "Quillon.dll is loaded from beside the program");

  GetTempPathW(MAX_PATH, folder);
  swprintf(photo, sizeof photo / sizeof photo[0], L"%lsquillon-package-%lu.jpg", folder, GetCurrentProcessId());
  swprintf(missing, sizeof missing / sizeof missing[0], L"%lsquillon-package-missing.jpg", folder);
  HANDLE file = CreateFileW(photo, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  Expect(file != INVALID_HANDLE_VALUE, "the sample photo is made");
  CloseHandle(file);

  Expect(LaunchImageViewer(NULL, NULL, NULL) == 0, "a launch without a path returns 0");
  Expect(LaunchImageViewer(NULL, missing, NULL) == 0, "a launch of a missing file returns 0");
  Expect(LaunchImageViewer(NULL, photo, L"\".jpg\"") == 1, "a launch of an existing file returns 1");
  /* An empty list binds the share sheet of the window and shows nothing. */
  WNDCLASSW windowClass = {0};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(NULL);
  windowClass.lpszClassName = L"QuillonPackageHost";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL,
                                windowClass.hInstance, NULL);
  Expect(window != NULL, "the host's window is made");
  Expect(ShareThisList(window, L"", L"title", L"") == 1, "a share of an empty list returns 1");
  Expect(QUILLON_LAUNCH_FAILURE_MESSAGE == 0x0463, "the failure message is 0x0463");

  /* The launch runs on in the platform's threads; give it time before the file goes. */
  Sleep(500);
  DeleteFileW(photo);
  DestroyWindow(window);
  return failures == 0 ? 0 : 1;
}
