#include "boundary/exports.h"
#include "platform/process.h"

// Natively the test loader calls this as the Windows loader would. The process-wide state
// is set up and torn down as static objects, not here; static destructors run after the
// detach notification.
BOOL QUILLON_STDCALL DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_DETACH && reserved != nullptr) quillon::platform::NoteProcessTermination();
  return TRUE;
}
