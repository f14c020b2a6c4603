// The benchmark's baseline module: the library's three entry points, doing nothing.
#include "boundary/exports.h"

int QUILLON_STDCALL ShareThisList(HWND, PCWSTR, PCWSTR, PCWSTR) { return 0; }

int QUILLON_STDCALL LaunchImageViewer(HWND, PCWSTR, PCWSTR) { return 0; }

BOOL QUILLON_STDCALL DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
