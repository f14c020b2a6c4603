// The least a DLL can be, for the load benchmark's absolute load times: an entry point that
// returns TRUE, no imports, no exports, no resources, no C runtime.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
