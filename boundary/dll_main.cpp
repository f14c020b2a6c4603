// The module's entry point: in the PE builds the loader calls it directly (there is no C
// runtime start-up in between), natively the test loader calls it as the Windows loader would.
#include "boundary/exports.h"
#include "boundary/process_state.h"
#include "platform/process.h"
#include "platform/runtime_api.h"

BOOL QUILLON_STDCALL DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    // Threads of the host come and go without calling into the module.
    DisableThreadLibraryCalls(instance);
  } else if (reason == DLL_PROCESS_DETACH) {
    // At a process exit other threads were ended wherever they were.
    if (reserved != nullptr) {
      quillon::platform::NoteProcessTermination();
    } else {
      quillon::state::TearDown();
    }
  }
  return TRUE;
}
