/* A host linked against the installed package: it calls both exports by the import library
 * and checks what they return, that the DLL it runs with is the one beside it, and through
 * the installed kit's control API what the simulated platform received. Exit status 0 when
 * everything is as expected.
 *
 * Built with DELAY_LOADED, it is linked to delay-load the DLL and checks as well that the
 * DLL is not loaded before its first call; given --without-dll, it runs where there is no
 * Quillon.dll and checks that it starts and that its first call raises the delay-load
 * helper's exception for a module that cannot be found. */
#include <quillon.h>
#include <quillon_sim.h>

#include <stdio.h>
#include <string.h>
#include <wchar.h>

static int failures;

/* The version a host reads from the DLL's version resource, as from any Windows DLL:
 * whether it is the one of the header the host was built with. */
static int VersionResourceIsTheHeaders(const wchar_t* library) {
  static char data[4096];
  VS_FIXEDFILEINFO* fixed = NULL;
  UINT size = 0;
  DWORD bytes = GetFileVersionInfoSizeW(library, NULL);
  if (bytes == 0 || bytes > sizeof data || !GetFileVersionInfoW(library, 0, bytes, data) ||
      !VerQueryValueW(data, L"\\", (void**)&fixed, &size) || size < sizeof *fixed) {
    return 0;
  }
  return fixed->dwFileVersionMS == (DWORD)((QUILLON_VERSION_MAJOR << 16) | QUILLON_VERSION_MINOR) &&
         fixed->dwFileVersionLS == (DWORD)(QUILLON_VERSION_PATCH << 16);
}

/* How often word stands in text. */
static int Occurrences(const char* text, const char* word) {
  int count = 0;
  for (text = strstr(text, word); text != NULL; text = strstr(text + 1, word)) ++count;
  return count;
}

static void Expect(int condition, const char* what) {
  printf("%s: %s\n", condition ? "ok" : "FAILED", what);
  if (!condition) ++failures;
}

#ifdef DELAY_LOADED
/* What the delay-load helper raises when the DLL cannot be loaded: VcppException(
 * ERROR_SEVERITY_ERROR, ERROR_MOD_NOT_FOUND) of delayimp.h. */
#define DELAY_LOAD_MODULE_NOT_FOUND 0xC06D007EUL

/* Ends the process at the first exception its first call raises, with status 0 when that is
 * the helper's: the call cannot return, and nothing of the host's own needs it to. */
static LONG CALLBACK EndAtTheFirstCallsException(EXCEPTION_POINTERS* exception) {
  DWORD code = exception->ExceptionRecord->ExceptionCode;
  printf("%s: the first call without the DLL raises the delay-load helper's module-not-found exception (%08lx)\n",
         code == DELAY_LOAD_MODULE_NOT_FOUND ? "ok" : "FAILED", (unsigned long)code);
  fflush(stdout);
  ExitProcess(code == DELAY_LOAD_MODULE_NOT_FOUND && failures == 0 ? 0 : 1);
  return EXCEPTION_CONTINUE_SEARCH;
}

static int FirstCallWithoutTheDll(void) {
  AddVectoredExceptionHandler(1, EndAtTheFirstCallsException);
  LaunchImageViewer(NULL, NULL, NULL);
  Expect(0, "the first call without the DLL raises an exception");
  return 1;
}
#endif

int main(int argc, char** argv) {
  QuillonSim sim;
  char* record = NULL;
  char item[64];
  wchar_t program[MAX_PATH];
  wchar_t library[MAX_PATH];
  wchar_t folder[MAX_PATH];
  wchar_t photo[MAX_PATH + 16];
  wchar_t missing[MAX_PATH + 16];
  /* The thread of the host's window, from which it calls the exports, as a window's UI
   * thread is. */
  Expect(SUCCEEDED(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED)), "the host's thread is a single-threaded apartment");
  DWORD length = GetModuleFileNameW(NULL, program, MAX_PATH);
  while (length > 0 && program[length - 1] != L'\\') --length;
  program[length] = L'\0';
#ifdef DELAY_LOADED
  Expect(GetModuleHandleW(L"Quillon.dll") == NULL, "Quillon.dll is not loaded before the first call");
  if (argc > 1 && strcmp(argv[1], "--without-dll") == 0) return FirstCallWithoutTheDll();
#else
  (void)argc;
  (void)argv;
#endif
  Expect(QuillonSimOpen(&sim), "the kit's provider, registered by the kit's prefix script, is open");
  /* The first call, which loads a delay-loaded DLL, before the checks of the DLL loaded. */
  Expect(LaunchImageViewer(NULL, NULL, NULL) == 0, "a launch without a path returns 0");
  Expect(GetModuleFileNameW(GetModuleHandleW(L"Quillon.dll"), library, MAX_PATH) > 0 &&
             _wcsnicmp(library, program, length) == 0 && _wcsicmp(library + length, L"Quillon.dll") == 0,
         "Quillon.dll is loaded from beside the program");
  Expect(VersionResourceIsTheHeaders(library), "the DLL's version resource gives the header's version");

  GetTempPathW(MAX_PATH, folder);
  swprintf(photo, sizeof photo / sizeof photo[0], L"%lsquillon-package-%lu.jpg", folder, GetCurrentProcessId());
  swprintf(missing, sizeof missing / sizeof missing[0], L"%lsquillon-package-missing.jpg", folder);
  HANDLE file = CreateFileW(photo, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  Expect(file != INVALID_HANDLE_VALUE, "the sample photo is made");
  CloseHandle(file);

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
  /* The last call, so the sheet opens on this window. */
  Expect(ShareThisList(window, photo, L"Holiday", L"") == 1, "a share of the photo returns 1");
  Expect(QUILLON_LAUNCH_FAILURE_MESSAGE == 0x0463, "the failure message is 0x0463");

  /* The launch and the share run on, the share's handlers on this thread, which the wait
   * pumps, until the platform is idle. */
  if (sim.provider != NULL) {
    sim.WaitUntilIdle();
    record = QuillonSimCopyText(sim.Record);
    Expect(record != NULL && strstr(record, "\"launches\":[{\"file\":") != NULL &&
               strstr(record, "quillon-package-") != NULL && strstr(record, "\"with_options\":true") != NULL,
           "the platform's record holds the one launch");
    sprintf(item, "\"name\":\"quillon-package-%lu.jpg\"", GetCurrentProcessId());
    Expect(record != NULL && Occurrences(record, "\"title\":") == 1 &&
               strstr(record, "\"title\":\"Holiday\"") != NULL && Occurrences(record, "\"name\":") == 1 &&
               strstr(record, item) != NULL,
           "the platform's record holds the one sheet, with the photo");
    if (failures != 0 && record != NULL) printf("  record: %s\n", record);
    QuillonSimFreeText(record);
  }
  DeleteFileW(photo);
  DestroyWindow(window);
  /* Last, so that whatever ends the process after this line is its exit (steps.cmake). */
  if (failures == 0) printf("every check passed\n");
  fflush(stdout);
  return failures == 0 ? 0 : 1;
}
