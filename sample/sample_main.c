/* quillon-sample.exe [FOLDER]: a file manager at its smallest. It lists the files of
 * FOLDER (the current folder when none is given); "Share" hands the selected files to the
 * system share sheet, "Open" opens the selected file in its default viewer with the
 * folder's other images to step through. */
#include <objbase.h>
#include <shellapi.h>

#include "sample/sample_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  SampleLibrary library;
  WCHAR folder[MAX_PATH];
  WCHAR** arguments = NULL;
  int count = 0;
  DWORD length = 0;
  HWND window = NULL;
  MSG message;
  int status = 1;
  (void)previous;
  (void)commandLine;

  /* The window thread of a file manager: a single-threaded apartment that pumps messages. */
  if (FAILED(CoInitializeEx(NULL, COINIT_APARTMENTTHREADED))) return 1;
  if (!SampleLoadLibrary(&library)) {
    MessageBoxW(NULL, L"Quillon.dll was not found beside the program.", L"Quillon sample", MB_ICONERROR);
    CoUninitialize();
    return 1;
  }

  /* The folder's full path, from the command line in UTF-16. */
  arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  length = GetFullPathNameW(arguments != NULL && count > 1 ? arguments[1] : L".", MAX_PATH, folder, NULL);
  if (length > 0 && length < MAX_PATH) window = SampleCreateWindow(instance, folder, &library);
  if (arguments != NULL) LocalFree(arguments);

  if (window != NULL) {
    ShowWindow(window, show);
    while (GetMessageW(&message, NULL, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    status = 0;
  }
  FreeLibrary(library.module);
  CoUninitialize();
  return status;
}
