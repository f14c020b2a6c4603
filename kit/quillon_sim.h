/* The simulated platform of Quillon's test kit, for a host's own tests under Wine: never
 * ship it. QuillonSimProvider.dll serves the Windows Runtime classes that Quillon.dll
 * activates (the share sheet, files, folders, queries, the launcher), once
 * quillon-wine-prefix.sh has registered it in a Wine prefix. A host loads the same file in
 * its own process, which is then the very instance that serves the library, and through
 * the functions below records what the platform received, chooses how its operations
 * complete, fails its calls and waits until it is idle.
 *
 *   QuillonSim sim;
 *   if (!QuillonSimOpen(&sim)) { ... no provider registered in this prefix ... }
 *   ... ShareThisList(window, L"Z:\\tmp\\a.jpg", L"Title", L"") ...
 *   sim.WaitUntilIdle();
 *   char* record = QuillonSimCopyText(sim.Record);  (JSON: {"sheets": [...], "launches": [...]})
 *   ...
 *   QuillonSimFreeText(record);
 *   QuillonSimClose(&sim);
 *
 * Plain C (C89 and later, and C++), for 32-bit and 64-bit hosts; the functions use the
 * default calling convention (__cdecl) and plain names. Everything a function is given is
 * read during the call only. This header is the one declaration of the provider's control
 * functions: the provider is built against it, and exports what QuillonSimFrom looks up. */
#ifndef QUILLON_SIM_H
#define QUILLON_SIM_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/* --- Faults and counts ------------------------------------------------------------------- */

/* Everything back to its state at load: faults, call counts, the journal, completion plans
 * and held operations, the share sheet's mode, kept items and edits, the thread rules, the
 * delivery and the record. */
typedef void (*QuillonSimResetFunction)(void);
/* The occurrence-th call (from 1) of the named platform call fails with failure (an
 * HRESULT); with onward non-zero every call from that one on. mode: at once (the call
 * returns the failure) or, for an asynchronous call, through its operation. Names are
 * those of the platform's methods ("GetFileFromPathAsync", "LaunchFileWithOptionsAsync",
 * "ShowShareUIForWindow", ...; the journal shows them). A name that no simulated call uses
 * (a misspelling) is refused: the process ends with a message on standard error, so that
 * the test fails rather than passing with nothing armed. So is the name of a call that
 * never reaches the provider, because under Wine it is Wine's own: the runtime's flat
 * functions ("RoGetActivationFactory", "RoActivateInstance", "WindowsCreateString..."),
 * COM's ("CoTaskMemAlloc", "CoCreateFreeThreadedMarshaler") and the system's
 * ("PostMessageW", "GetFileAttributesW", "GetModuleHandleExW", "SetPropW"). A class's
 * factory fails by QUILLON_SIM_FACTORY_REQUEST, an instance's construction by
 * "ActivateInstance". The same for CallCount and PlanCompletion. */
typedef void (*QuillonSimFailCallFunction)(const char* name, unsigned occurrence, int failure, int mode, int onward);
/* How often the named call was made since the last reset. */
typedef unsigned (*QuillonSimCallCountFunction)(const char* name);
/* Copies the journal of calls, each ended by a line feed, into buffer (at most capacity
 * bytes, NUL-terminated when capacity > 0); returns the size the whole text needs, its
 * terminator included. QuillonSimCopyText calls it for you. */
typedef unsigned (*QuillonSimTextFunction)(char* buffer, unsigned capacity);

#define QUILLON_SIM_FAULT_AT_ONCE 0
#define QUILLON_SIM_FAULT_THROUGH_OPERATION 1

/* The call name of every factory request that reaches the provider (combase's activation
 * of any of its classes), counted and failed as the other calls are; its per-class form,
 * "DllGetActivationFactory:<class name>", is counted and failed first. */
#define QUILLON_SIM_FACTORY_REQUEST "DllGetActivationFactory"
/* 1: the simulated classes are linked into the provider, so every registered class is
 * served (always, in the kit's provider). */
typedef int (*QuillonSimServesClassesFunction)(void);

/* --- Completions ------------------------------------------------------------------------- */

/* How asynchronous operations complete: when (QUILLON_SIM_COMPLETE_...), failing with
 * failure when it is negative, cancelled when cancel is non-zero; launchResult is what a
 * successful launch reports (0: the platform opened nothing, which Quillon reports to no
 * one). */
typedef void (*QuillonSimSetDefaultCompletionFunction)(int when, int failure, int cancel, int launchResult);
/* The same for the occurrence-th call of a name, or every one from it with onward. */
typedef void (*QuillonSimPlanCompletionFunction)(const char* call, unsigned occurrence, int onward, int when,
                                                 int failure, int cancel, int launchResult);
/* Completes every held operation, queued to the platform's workers in the order held. */
typedef void (*QuillonSimCompleteAllHeldFunction)(void);
/* Returns once nothing runs: every operation not held has completed and every share sheet
 * shown has read its items. The platform calls Quillon's handlers back in the apartment
 * they were attached from: on the thread of a single-threaded apartment (a window's UI
 * thread) from its message queue, when the thread pumps. Called on such a thread, this
 * runs those calls while it waits; a host that waits otherwise pumps its messages. */
typedef void (*QuillonSimWaitUntilIdleFunction)(void);

#define QUILLON_SIM_COMPLETE_ON_WORKER 0
#define QUILLON_SIM_COMPLETE_AFTER_ATTACH 1
#define QUILLON_SIM_COMPLETE_BEFORE_ATTACH 2
#define QUILLON_SIM_COMPLETE_INLINE 3
#define QUILLON_SIM_COMPLETE_HELD 4

/* --- The share sheet --------------------------------------------------------------------- */

/* When the sheet asks for its data (windowThread 0: inside ShowShareUIForWindow; 1: later,
 * on the window's own thread, when it takes its messages; 2: never, as in an elevated
 * process) and how it reads the items (getMany 0: one by one; 1: batch at a time). */
typedef void (*QuillonSimSetShareSheetModeFunction)(int windowThread, int getMany, unsigned batch);
/* While keep is non-zero, each sheet that receives items keeps them for the host, which
 * takes them once: TakeSharedItems hands out the latest sheet's IIterable<IStorageItem>
 * (as an IUnknown pointer) with a reference for the caller, or NULL. */
typedef void (*QuillonSimKeepSharedItemsFunction)(int keep);
typedef void* (*QuillonSimTakeSharedItemsFunction)(void);
/* While edit is non-zero, each sheet edits the collection it was handed before reading it,
 * as the one who holds a vector may: through its IVector<IStorageItem> it removes the item
 * at index size / 2, then inserts the last item at the front (fewer than two items are left
 * as they are). */
typedef void (*QuillonSimEditSharedItemsFunction)(int edit);

/* --- Threads ---------------------------------------------------------------------------- */

/* How the platform calls Quillon's handlers back until the next reset: completingThread 0
 * (the default) in the apartment they were attached from, 1 on whichever thread completes
 * the operation or raises the event. A program that does not drive the provider (run in the
 * prefix as a person runs it, as quillon-check.exe is) gets its delivery from the
 * environment variable QUILLON_SIM_DELIVERY at the first factory request: completing-thread
 * as SetDelivery(1), handler-apartment as SetDelivery(0); another value ends the process. */
typedef void (*QuillonSimSetDeliveryFunction)(int completingThread);
/* The platform's documented thread rules until the next reset: a launch only on the
 * thread of launchOwner (the owner window), and the share manager of a window (its data
 * request handler, its sheet) only on that window's thread; a call off it is refused. */
typedef void (*QuillonSimSetStrictThreadsFunction)(void* launchOwner);

/* --- What the platform received ---------------------------------------------------------- */

/* The record as one JSON object, in UTF-8, copied as the journal is:
 *   {"sheets": [{"window", "title", "title_set", "description", "description_set",
 *                "items": [{"name", "path", "kind": "file"|"folder"}], "failure"?}],
 *    "launches": [{"file", "with_options", "neighbours": [names]}]}
 * in call order. A share that shows nothing adds no sheet; a launch adds one entry when
 * the launcher is called. */
typedef QuillonSimTextFunction QuillonSimRecordFunction;
/* Objects of the simulated classes alive now: after the host has freed everything it was
 * given and the platform is idle, what Quillon.dll still holds. */
typedef unsigned (*QuillonSimLiveObjectsFunction)(void);

/* Every control function of the provider. */
typedef struct QuillonSim {
  HMODULE provider;
  QuillonSimResetFunction Reset;
  QuillonSimFailCallFunction FailCall;
  QuillonSimCallCountFunction CallCount;
  QuillonSimTextFunction Journal;
  QuillonSimSetDefaultCompletionFunction SetDefaultCompletion;
  QuillonSimPlanCompletionFunction PlanCompletion;
  QuillonSimCompleteAllHeldFunction CompleteAllHeld;
  QuillonSimWaitUntilIdleFunction WaitUntilIdle;
  QuillonSimSetShareSheetModeFunction SetShareSheetMode;
  QuillonSimRecordFunction Record;
  QuillonSimLiveObjectsFunction LiveObjects;
  QuillonSimSetDeliveryFunction SetDelivery;
  QuillonSimSetStrictThreadsFunction SetStrictThreads;
  QuillonSimServesClassesFunction ServesClasses;
  QuillonSimKeepSharedItemsFunction KeepSharedItems;
  QuillonSimTakeSharedItemsFunction TakeSharedItems;
  QuillonSimEditSharedItemsFunction EditSharedItems;
} QuillonSim;

/* Where the prefix registers the provider: the class every share and launch activates. */
#define QUILLON_SIM_REGISTRATION_KEY \
  L"Software\\Microsoft\\WindowsRuntime\\ActivatableClassId\\Windows.Storage.StorageFolder"

static __inline FARPROC QuillonSimExport_(HMODULE provider, const char* name, int* missing) {
  FARPROC address = GetProcAddress(provider, name);
  if (address == NULL) *missing = 1;
  return address;
}

/* Fills sim from the provider module given (which stays the caller's); 1 when every
 * function is there, else 0. */
static __inline int QuillonSimFrom(HMODULE provider, QuillonSim* sim) {
  int missing = provider == NULL;
  ZeroMemory(sim, sizeof *sim);
  if (missing) return 0;
  sim->provider = provider;
  /* Through void (*)(void): the change of function type is meant. The provider's build
   * exports the names of these lines, so each function is named here and nowhere else. */
#define QUILLON_SIM_EXPORT_(type, name) (type)(void (*)(void)) QuillonSimExport_(provider, name, &missing)
  sim->Reset = QUILLON_SIM_EXPORT_(QuillonSimResetFunction, "SimReset");
  sim->FailCall = QUILLON_SIM_EXPORT_(QuillonSimFailCallFunction, "SimFailCall");
  sim->CallCount = QUILLON_SIM_EXPORT_(QuillonSimCallCountFunction, "SimCallCount");
  sim->Journal = QUILLON_SIM_EXPORT_(QuillonSimTextFunction, "SimJournal");
  sim->SetDefaultCompletion = QUILLON_SIM_EXPORT_(QuillonSimSetDefaultCompletionFunction, "SimSetDefaultCompletion");
  sim->PlanCompletion = QUILLON_SIM_EXPORT_(QuillonSimPlanCompletionFunction, "SimPlanCompletion");
  sim->CompleteAllHeld = QUILLON_SIM_EXPORT_(QuillonSimCompleteAllHeldFunction, "SimCompleteAllHeld");
  sim->WaitUntilIdle = QUILLON_SIM_EXPORT_(QuillonSimWaitUntilIdleFunction, "SimWaitUntilIdle");
  sim->SetShareSheetMode = QUILLON_SIM_EXPORT_(QuillonSimSetShareSheetModeFunction, "SimSetShareSheetMode");
  sim->Record = QUILLON_SIM_EXPORT_(QuillonSimRecordFunction, "SimRecord");
  sim->LiveObjects = QUILLON_SIM_EXPORT_(QuillonSimLiveObjectsFunction, "SimLiveObjects");
  sim->SetDelivery = QUILLON_SIM_EXPORT_(QuillonSimSetDeliveryFunction, "SimSetDelivery");
  sim->SetStrictThreads = QUILLON_SIM_EXPORT_(QuillonSimSetStrictThreadsFunction, "SimSetStrictThreads");
  sim->ServesClasses = QUILLON_SIM_EXPORT_(QuillonSimServesClassesFunction, "SimServesClasses");
  sim->KeepSharedItems = QUILLON_SIM_EXPORT_(QuillonSimKeepSharedItemsFunction, "SimKeepSharedItems");
  sim->TakeSharedItems = QUILLON_SIM_EXPORT_(QuillonSimTakeSharedItemsFunction, "SimTakeSharedItems");
  sim->EditSharedItems = QUILLON_SIM_EXPORT_(QuillonSimEditSharedItemsFunction, "SimEditSharedItems");
#undef QUILLON_SIM_EXPORT_
  return !missing;
}

/* Loads the provider that the prefix registers (the same file, so the same instance that
 * serves Quillon.dll) and fills sim; 1 when it is there with every function, else 0 with
 * nothing loaded. QuillonSimClose frees it. */
static __inline int QuillonSimOpen(QuillonSim* sim) {
  WCHAR path[MAX_PATH + 1];
  DWORD bytes = sizeof path - sizeof path[0];
  HMODULE provider = NULL;
  ZeroMemory(sim, sizeof *sim);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, QUILLON_SIM_REGISTRATION_KEY, L"DllPath", RRF_RT_REG_SZ, NULL, path, &bytes) !=
      ERROR_SUCCESS) {
    return 0;
  }
  provider = LoadLibraryExW(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!QuillonSimFrom(provider, sim)) {
    if (provider != NULL) FreeLibrary(provider);
    return 0;
  }
  return 1;
}

/* Frees the provider QuillonSimOpen loaded. Call it after Quillon.dll is freed, or never:
 * what the library still holds comes from it. */
static __inline void QuillonSimClose(QuillonSim* sim) {
  if (sim->provider != NULL) FreeLibrary(sim->provider);
  ZeroMemory(sim, sizeof *sim);
}

/* The whole text of copyOut (sim.Record or sim.Journal) in memory of the process heap, or
 * NULL when it runs out; free it with QuillonSimFreeText. */
static __inline char* QuillonSimCopyText(QuillonSimTextFunction copyOut) {
  unsigned size = copyOut(NULL, 0);
  for (;;) {
    char* text = (char*)HeapAlloc(GetProcessHeap(), 0, size);
    unsigned needed = 0;
    if (text == NULL) return NULL;
    needed = copyOut(text, size);
    /* The text may grow between the two calls: then ask again with its new size. */
    if (needed <= size) return text;
    HeapFree(GetProcessHeap(), 0, text);
    size = needed;
  }
}

static __inline void QuillonSimFreeText(char* text) {
  if (text != NULL) HeapFree(GetProcessHeap(), 0, text);
}

#ifdef __cplusplus
}
#endif

#endif /* QUILLON_SIM_H */
