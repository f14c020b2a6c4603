/*
 * Finds out on which thread the platform calls completion handlers back, and whether a share sheet
 * and a launch can be started from there. The UI thread starts a folder lookup, whose handler
 * builds the neighbours' query and opens the sheet; then a file lookup, whose handler starts the
 * launch with that query. Handlers write into a shared, counted ProbeState and set a step's done
 * flag last; the UI thread pumps messages until the flag is set and only then reads the results.
 * The sheet's handler is removed before the launch begins, and the questions come last.
 */
#include "field_check/platform_probes.h"

#include <atomic>
#include <cstddef>
#include <new>
#include <string>

#include "field_check/arrival.h"
#include "field_check/check_window.h"
#include "field_check/questions.h"
#include "field_check/result_text.h"
#include "platform/abi/datatransfer.h"
#include "platform/abi/launcher.h"
#include "platform/activation.h"
#include "platform/counted.h"
#include "platform/handler.h"
#include "platform/interface_holder.h"
#include "platform/runtime_api.h"
#include "platform/strings.h"

namespace quillon::field_check {

namespace {

using platform::InterfaceHolder;

// Limits in milliseconds for a lookup's or launch's completion, for the data request after the
// sheet was opened, and for the platform to let go of the handlers at the end.
constexpr DWORD CompletionWait = 20000;
constexpr DWORD DataRequestWait = 5000;
constexpr DWORD ReleaseWait = 3000;
// A lookup whose handler ran inside put_Completed tells nothing of where the platform calls
// back: it is made again, up to this many times in all.
constexpr int Attempts = 5;
// The search filter the library makes of the filter "\".bmp\"" that the check launches with.
constexpr WCHAR NeighbourFilter[] = L"System.FileExtension:=(\".bmp\")";

// Both the starting value of the result texts and a marker: Note clears it when the first call is
// logged, so a text that still holds it shows a stage that was never reached.
constexpr const wchar_t* NotCalled = L"not called";

// The probe states alive: the handlers the platform was given each hold one.
std::atomic<int> liveProbes{0};

// What one handler found: written on the handler's thread, read by the UI thread once done.
struct Step {
  // Set after the other fields are written. The atomic store and load order those writes, so a
  // thread that sees true may read the plain fields without a lock.
  std::atomic<bool> done{false};
  Arrival arrival;
  std::wstring outcome = NotCalled;

  // Readies the step for another attempt. It may run only while no handler can still write to the
  // step, which LookUp ensures by starting again only after done was seen.
  void Restart() {
    done.store(false);
    arrival = {};
    outcome = NotCalled;
  }
  // The flag is set before the wake-up, so the pump finds it set when it looks. The other way
  // round, the wait could miss it and go on.
  void Finish(HWND window) {
    done.store(true);
    WakeUp(window);
  }
};

// Shared by the UI thread and the handlers, and counted because a handler may run after
// RunPlatformProbes has stopped waiting and returned. The reference it holds keeps the state alive
// until then.
class ProbeState final : public platform::Counted<ProbeState> {
 public:
  explicit ProbeState(HWND window) : window(window) { ++liveProbes; }

  const HWND window;
  Step folder;
  Step file;
  Step launch;
  Step dataRequest;
  // Made on the folder's completion thread.
  std::wstring neighbourQuery = NotCalled;
  std::wstring shareManagerFactory = NotCalled;
  std::wstring getForWindow = NotCalled;
  std::wstring addDataRequested = NotCalled;
  std::wstring showShareUi = NotCalled;
  // Says that the platform accepted the call, not that a sheet appeared. It decides whether the
  // person is asked or the question is skipped.
  bool sheetShown = false;
  // Made by the folder's handler and used later by the file's handler. When it is null, the launch
  // goes ahead without neighbours.
  InterfaceHolder<abi::IStorageFileQueryResult> query;
  InterfaceHolder<abi::IDataTransferManager> manager;
  // Means something only while registered is true; it is what remove_DataRequested needs to find
  // the handler again.
  abi::EventRegistrationToken token{};
  bool registered = false;
  // Made on the file's completion thread; the launcher's factory comes from the UI thread.
  InterfaceHolder<abi::ILauncherStatics> launcher;
  std::wstring launchCall = NotCalled;
  bool launchAttached = false;

 private:
  friend class platform::Counted<ProbeState>;
  // Private, so that a state ends through its count and not by a plain delete. The drop in
  // liveProbes is how the UI thread learns that the last holder has let go.
  ~ProbeState() { --liveProbes; }
};

// Appends "call RESULT" to log; whether the call succeeded.
bool Note(std::wstring& log, const wchar_t* call, HRESULT result) {
  // Two calls on a fresh log give "put_Title R1, put_Description R2", where R1 and R2 are their
  // result texts.
  if (log == NotCalled) log.clear();
  if (!log.empty()) log += L", ";
  log += call;
  log += L" ";
  log += ResultText(result);
  return abi::Succeeded(result);
}

template <class Interface, std::size_t Size>
HRESULT FactoryOf(const WCHAR (&className)[Size], InterfaceHolder<Interface>& factory) {
  const platform::StringReference name(className);
  const HRESULT result = RoGetActivationFactory(name.Get(), abi::IidOf<Interface>, factory.PutVoid());
  // Together with the next line this gives callers a simple rule: success means a factory that can
  // be used. A failure leaves the holder empty, and success with a null pointer becomes E_POINTER.
  if (abi::Failed(result)) factory.Reset();
  return abi::Succeeded(result) && !factory ? E_POINTER : result;
}

template <class Interface, std::size_t Size>
HRESULT InstanceOf(const WCHAR (&className)[Size], InterfaceHolder<Interface>& instance) {
  // Works in two stages, since activation hands out only the general IInspectable: the object is
  // made, then asked for the wanted interface. Either stage can fail, and a null pointer counts as
  // failure in both.
  const platform::StringReference name(className);
  InterfaceHolder<abi::IInspectable> made;
  HRESULT result = RoActivateInstance(name.Get(), made.Put());
  if (abi::Failed(result)) return result;
  if (!made) return E_POINTER;
  result = made.QueryTo(instance);
  return abi::Succeeded(result) && !instance ? E_POINTER : result;
}

// What the report says of a completion that did not come in time.
std::wstring Late() { return L"none within " + DecimalText(CompletionWait / 1000) + L" s"; }

std::wstring OutcomeText(abi::AsyncStatus status, HRESULT results) {
  const wchar_t* statusText = status == abi::AsyncStatus::Completed  ? L"completed"
                              : status == abi::AsyncStatus::Error    ? L"failed"
                              : status == abi::AsyncStatus::Canceled ? L"cancelled"
                                                                     : L"still started";
  return std::wstring(statusText) + L", GetResults " + ResultText(results);
}

// Notes where the handler runs; false when it runs inside put_Completed, where it does no more.
bool Arrive(Step& step) {
  step.arrival = NoteArrival();
  return step.arrival.place != Place::UiThreadInline;
}

// --- The share manager, from the folder's completion thread --------------------------------

// The probe's own sheet: a title, which the platform requires, and a line saying what it is.
HRESULT OnDataRequested(ProbeState* state, abi::IDataTransferManager*, abi::IDataRequestedEventArgs* args) noexcept {
  Step& step = state->dataRequest;
  // A further request after the first has been answered is ignored, because the UI thread may by
  // then be reading arrival and outcome.
  if (step.done.load()) return S_OK;
  Arrive(step);
  std::wstring log;
  InterfaceHolder<abi::IDataRequest> request;
  InterfaceHolder<abi::IDataPackage> package;
  InterfaceHolder<abi::IDataPackagePropertySet> properties;
  // Each call needs the object the one before it returned, so the chain stops at the first failure
  // or null, and the log ends with the last call made.
  if (Note(log, L"get_Request", args->get_Request(request.Put())) && request &&
      Note(log, L"get_Data", request->get_Data(package.Put())) && package &&
      Note(log, L"get_Properties", package->get_Properties(properties.Put())) && properties) {
    const platform::StringReference title(L"Quillon check");
    const platform::StringReference description(L"A first sheet, opened by the check itself: close it.");
    Note(log, L"put_Title", properties->put_Title(title.Get()));
    Note(log, L"put_Description", properties->put_Description(description.Get()));
  }
  step.outcome = log;
  step.Finish(state->window);
  // A data request handler that fails gets its process ended by the platform.
  return S_OK;
}

// Runs on the thread that completed the folder's lookup, which is the point of the probe. Each
// stage has its own text, so the first one that failed, and those after it left at "not called",
// show how far it came.
void ProbeShareManager(ProbeState& state) {
  InterfaceHolder<abi::IDataTransferManagerInterop> interop;
  HRESULT result = FactoryOf(platform::DataTransferManagerClass, interop);
  state.shareManagerFactory = ResultText(result);
  if (abi::Failed(result)) return;
  result = interop->GetForWindow(state.window, abi::IidOf<abi::IDataTransferManager>, state.manager.PutVoid());
  state.getForWindow = ResultText(result);
  if (abi::Failed(result) || !state.manager) return;
  abi::DataRequestedHandler* handler = platform::CreateBoundHandler<abi::DataRequestedHandler, OnDataRequested>(&state);
  if (handler == nullptr) {
    state.addDataRequested = L"not called: out of memory";
    return;
  }
  result = state.manager->add_DataRequested(handler, &state.token);
  // Gives up this function's own reference whether or not the registration succeeded; a manager
  // that accepted the handler holds its own.
  handler->Release();
  state.addDataRequested = ResultText(result);
  if (abi::Failed(result)) return;
  // Set before the sheet is asked for, so that the UI thread removes the handler even when showing
  // the sheet fails.
  state.registered = true;
  const HRESULT shown = interop->ShowShareUIForWindow(state.window);
  state.showShareUi = ResultText(shown);
  state.sheetShown = abi::Succeeded(shown);
}

// --- The neighbours' query, from the folder's completion thread -----------------------------

void MakeNeighbourQuery(ProbeState& state, abi::IStorageFolder* folder) {
  // Logs straight into the state and stops at the first failure, which is then the last entry. In
  // that case the query stays empty.
  std::wstring& log = state.neighbourQuery;
  InterfaceHolder<abi::IQueryOptions> options;
  if (!Note(log, L"QueryOptions", InstanceOf(platform::QueryOptionsClass, options))) return;
  // Shallow keeps the query to the folder itself, without its subfolders.
  if (!Note(log, L"put_FolderDepth", options->put_FolderDepth(abi::FolderDepth::Shallow))) return;
  const platform::StringReference filter(NeighbourFilter);
  if (!Note(log, L"put_ApplicationSearchFilter", options->put_ApplicationSearchFilter(filter.Get()))) return;
  InterfaceHolder<abi::IStorageFolderQueryOperations> operations;
  const HRESULT viewed = folder->QueryInterface(abi::IidOf<abi::IStorageFolderQueryOperations>, operations.PutVoid());
  if (!Note(log, L"IStorageFolderQueryOperations", viewed) || !operations) return;
  Note(log, L"CreateFileQueryWithOptions", operations->CreateFileQueryWithOptions(options.Get(), state.query.Put()));
}

HRESULT OnFolderFound(ProbeState* state, abi::FolderOperation* operation, abi::AsyncStatus status) noexcept {
  Step& step = state->folder;
  // When the handler runs inside put_Completed nothing is probed: the outcome stays "not called",
  // and LookUp sees the place and makes the lookup again.
  if (Arrive(step)) {
    InterfaceHolder<abi::IStorageFolder> folder;
    step.outcome = OutcomeText(status, operation->GetResults(folder.Put()));
    if (folder) MakeNeighbourQuery(*state, folder.Get());
    ProbeShareManager(*state);
  }
  // Comes after both probes, because this one flag also tells the UI thread that the query, the
  // manager and their texts are ready to read.
  step.Finish(state->window);
  return S_OK;
}

// --- The launch, from the file's completion thread -----------------------------------------

HRESULT OnLaunched(ProbeState* state, abi::LaunchOperation* operation, abi::AsyncStatus status) noexcept {
  // Unlike the lookups' handlers, this one does its work wherever it runs: the launch is not
  // repeated, so even a completion inside put_Completed is recorded.
  Step& step = state->launch;
  Arrive(step);
  abi::boolean launched = 0;
  step.outcome = OutcomeText(status, operation->GetResults(&launched)) + (launched ? L", launched" : L", not launched");
  step.Finish(state->window);
  return S_OK;
}

void LaunchWithNeighbours(ProbeState& state, abi::IStorageFile* file) {
  std::wstring& log = state.launchCall;
  // The UI thread fetched the factory before it started the file's lookup; it is empty when that
  // failed.
  if (!state.launcher) {
    log = L"not called: no launcher";
    return;
  }
  InterfaceHolder<abi::ILauncherOptions> options;
  if (!Note(log, L"LauncherOptions", InstanceOf(platform::LauncherOptionsClass, options))) return;
  InterfaceHolder<abi::ILauncherOptions2> neighbours;
  // The neighbours are optional: if the interface or the query is missing, the file is launched
  // without them and the log shows which call failed.
  if (Note(log, L"ILauncherOptions2", options.QueryTo(neighbours)) && neighbours && state.query) {
    Note(log, L"put_NeighboringFilesQuery", neighbours->put_NeighboringFilesQuery(state.query.Get()));
  }
  InterfaceHolder<abi::LaunchOperation> launch;
  const HRESULT called = state.launcher->LaunchFileWithOptionsAsync(file, options.Get(), launch.Put());
  if (!Note(log, L"LaunchFileWithOptionsAsync", called) || !launch) return;
  auto* handler = platform::CreateBoundHandler<abi::IAsyncOperationCompletedHandler<abi::boolean>, OnLaunched>(&state);
  if (handler == nullptr) {
    log += L", put_Completed not called: out of memory";
    return;
  }
  HRESULT attached = S_OK;
  {
    // The inner block ends this object as soon as put_Completed returns, so that it covers that
    // call and nothing after it.
    const Attaching attaching;
    attached = launch->put_Completed(handler);
  }
  handler->Release();
  // Tells the UI thread whether a completion can be expected at all, and so whether to wait for
  // one and ask about the viewer.
  state.launchAttached = Note(log, L"put_Completed", attached);
}

HRESULT OnFileFound(ProbeState* state, abi::FileOperation* operation, abi::AsyncStatus status) noexcept {
  Step& step = state->file;
  if (Arrive(step)) {
    InterfaceHolder<abi::IStorageFile> file;
    step.outcome = OutcomeText(status, operation->GetResults(file.Put()));
    if (file) LaunchWithNeighbours(*state, file.Get());
  }
  step.Finish(state->window);
  return S_OK;
}

// --- The UI thread's side --------------------------------------------------------------------

// Starts a lookup with start (the call that hands out its operation) and attaches Handler from
// the UI thread, again while the handler runs inside put_Completed; then waits for it. The
// report's lines for it begin with name.
template <class Result, auto Handler, class Start>
void LookUp(ProbeState& state, Step& step, const std::wstring& name, Start start, Report& report) {
  // Repeats only when the handler ran inside put_Completed. If that happens twice and the third
  // handler comes from the message loop, the report says 3 attempts. If it happens all 5 times,
  // the last arrival is reported as it is.
  int attempt = 0;
  HRESULT called = S_OK;
  HRESULT attached = S_OK;
  while (attempt < Attempts) {
    ++attempt;
    step.Restart();
    InterfaceHolder<abi::IAsyncOperation<Result>> operation;
    called = start(operation.Put());
    if (abi::Failed(called) || !operation) break;
    auto* handler = platform::CreateBoundHandler<abi::IAsyncOperationCompletedHandler<Result>, Handler>(&state);
    if (handler == nullptr) {
      attached = E_OUTOFMEMORY;
      break;
    }
    {
      const Attaching attaching;
      attached = operation->put_Completed(handler);
    }
    handler->Release();
    if (abi::Failed(attached)) break;
    // A lookup that timed out is not tried again: its handler may still come and write to the
    // step, so the step must not be restarted under it.
    if (!PumpUntil(step.done, CompletionWait)) break;
    if (step.arrival.place != Place::UiThreadInline) break;
  }
  report.Add(name + L"_call", ResultText(called));
  report.Add(name + L"_attach", abi::Failed(called) ? NotCalled : ResultText(attached));
  report.Add(name + L"_attempts", DecimalText(static_cast<unsigned>(attempt)));
  const bool done = step.done.load();
  report.Add(name + L"_completion", done ? ArrivalText(step.arrival) : L"none");
  // A finished step has its own outcome. Otherwise a failed start or attach means no handler could
  // come, and what remains is a completion that is late.
  report.Add(name + L"_outcome", done                                           ? step.outcome
                                 : abi::Failed(called) || abi::Failed(attached) ? NotCalled
                                                                                : Late());
}

// Both lookups have completed.
std::wstring DeliveryText(const Step& folder, const Step& file) {
  // Names a single way of delivery only when both lookups agree on it. A folder completed from the
  // message loop and a file completed on another thread give "mixed", as do two handlers that both
  // ran inside put_Completed.
  const Place first = folder.arrival.place;
  if (first == file.arrival.place && first == Place::UiThreadMessageLoop) {
    return L"attaching-apartment (the platform called the handlers back on the UI thread that attached them, "
           L"from its message loop: a share's walk and a launch's chain run on the UI thread)";
  }
  if (first == file.arrival.place && first == Place::OtherThread) {
    return L"completing-thread (the platform called the handlers back on other threads, not on the UI thread "
           L"that attached them: a share's walk and a launch's chain run on the platform's threads)";
  }
  return L"mixed (folder: " + ArrivalText(folder.arrival) + L"; file: " + ArrivalText(file.arrival) + L")";
}

void ReportProbes(ProbeState& state, Report& report) {
  // These texts belong to the folder's handler, so this may be called only after the folder step's
  // done was seen.
  report.Add(L"neighbour_query_from_folder_completion", state.neighbourQuery);
  report.Add(L"share_manager_factory_from_folder_completion", state.shareManagerFactory);
  report.Add(L"get_for_window_from_folder_completion", state.getForWindow);
  report.Add(L"add_data_requested_from_folder_completion", state.addDataRequested);
  report.Add(L"show_share_ui_for_window_from_folder_completion", state.showShareUi);
}

// The probes' two questions, passed over for reason.
void SkipQuestions(Questions& questions, Report& report, const wchar_t* reason) {
  report.Add(L"probe_sheet_seen", questions.Skip(reason));
  report.Add(L"probe_viewer_seen", questions.Skip(reason));
}

}  // namespace

// Returns false only when the storage folder's factory cannot be had; the other early ends return
// true. Each way out reports completion_delivery and both questions, so these lines are present
// whatever went wrong.
bool RunPlatformProbes(HWND window, const ScratchFiles& files, Questions& questions, Report& report) {
  InterfaceHolder<abi::IStorageFolderStatics> folders;
  const HRESULT classes = FactoryOf(platform::StorageFolderClass, folders);
  if (abi::Failed(classes)) {
    report.Add(L"platform_classes", L"missing: the platform's classes are missing (RoGetActivationFactory of " +
                                        std::wstring(platform::StorageFolderClass) + L": " + ResultText(classes) +
                                        L")");
    report.Add(L"completion_delivery", L"unknown (the platform's classes are missing)");
    SkipQuestions(questions, report, L"the platform's classes are missing");
    return false;
  }
  report.Add(L"platform_classes", L"present");
  if (!files.made) {
    report.Add(L"completion_delivery", L"unknown (the temporary files could not be made in " + files.folder + L")");
    SkipQuestions(questions, report, L"no temporary files");
    return true;
  }
  // A failure here costs only the file's lookup and the launch; the folder's lookup and the share
  // sheet are still probed.
  InterfaceHolder<abi::IStorageFileStatics> fileStatics;
  const HRESULT fileFactory = FactoryOf(platform::StorageFileClass, fileStatics);
  report.Add(L"file_factory", ResultText(fileFactory));

  ProbeState* state = new (std::nothrow) ProbeState(window);
  if (state == nullptr) {
    report.Add(L"completion_delivery", L"unknown (out of memory)");
    SkipQuestions(questions, report, L"out of memory");
    return true;
  }

  ShowStatus(window, L"Looking up a folder, a file and their neighbours...");
  const platform::StringReference folderPath = platform::StringReference::OverText(files.folder.c_str());
  // Returns once the folder's handler has finished or the wait is over. When it has finished, the
  // neighbours' query and the share sheet have been tried as well, on the handler's thread.
  LookUp<abi::IStorageFolder*, OnFolderFound>(
      *state, state->folder, L"folder_lookup",
      [&](abi::FolderOperation** operation) { return folders->GetFolderFromPathAsync(folderPath.Get(), operation); },
      report);
  // A handler that has not run yet may still run: what it writes is read only once it has.
  // Until then the check goes no further than the questions.
  if (!state->folder.done.load()) {
    report.Add(L"completion_delivery", L"unknown (the folder's lookup did not complete)");
    SkipQuestions(questions, report, L"the folder's lookup did not complete");
    // Gives up only this function's reference. A handler that is still pending keeps the state
    // alive and can write to it after the return.
    state->Release();
    return true;
  }
  ReportProbes(*state, report);
  // Without a registered handler no request can come, so the wait is passed over. Only when
  // requested is true are the step's arrival and outcome read.
  const bool requested = state->registered && PumpUntil(state->dataRequest.done, DataRequestWait);
  report.Add(L"data_request", requested           ? ArrivalText(state->dataRequest.arrival)
                              : state->registered ? L"none within " + DecimalText(DataRequestWait / 1000) + L" s"
                                                  : L"none");
  report.Add(L"data_request_calls", requested ? state->dataRequest.outcome : NotCalled);
  // From the window's own thread, which the share manager belongs to, before the library
  // binds the same window.
  if (state->registered) {
    report.Add(L"remove_data_requested", ResultText(state->manager->remove_DataRequested(state->token)));
    state->registered = false;
  }
  // Let go here, on the window's thread, and not later on whichever thread drops the last
  // reference to the state.
  state->manager.Reset();

  // Must come before the file's lookup, whose handler starts the launch with this factory.
  report.Add(L"launcher_factory", ResultText(FactoryOf(platform::LauncherClass, state->launcher)));
  if (fileStatics) {
    const platform::StringReference imagePath = platform::StringReference::OverText(files.firstImage.c_str());
    LookUp<abi::IStorageFile*, OnFileFound>(
        *state, state->file, L"file_lookup",
        [&](abi::FileOperation** operation) { return fileStatics->GetFileFromPathAsync(imagePath.Get(), operation); },
        report);
  }
  // Guards the next lines: until the file's handler is done, it may still be writing launchCall
  // and launchAttached, so neither is read.
  const bool fileDone = state->file.done.load();
  report.Add(L"launch_call_from_file_completion", fileDone ? state->launchCall : NotCalled);
  const bool launchAttached = fileDone && state->launchAttached;
  // The wait's own result is not needed, because done is read again just below, and a completion
  // that came at the last moment still counts.
  if (launchAttached) PumpUntil(state->launch.done, CompletionWait);
  const bool launchDone = state->launch.done.load();
  report.Add(L"launch_completion", launchDone ? ArrivalText(state->launch.arrival) : L"none");
  report.Add(L"launch_outcome", launchDone ? state->launch.outcome : launchAttached ? Late() : NotCalled);
  // The folder's step is known to be done here, since the function returned earlier if it was not;
  // only the file's needs the test.
  report.Add(L"completion_delivery",
             fileDone ? DeliveryText(state->folder, state->file) : L"unknown (the file's lookup did not complete)");
  // Whether what the platform accepted from the completions' threads was shown.
  report.Add(L"probe_sheet_seen",
             state->sheetShown ? questions.Ask(L"Did a share sheet titled \"Quillon check\" open? (It may say that "
                                               L"there is nothing to share.)\n\nAnswer, then close it.")
                               : questions.Skip(L"ShowShareUIForWindow was not called or failed"));
  report.Add(L"probe_viewer_seen", launchAttached
                                       ? questions.Ask(L"Did an image viewer open quillon-check-1.bmp, a blue "
                                                       L"square?\n\nAnswer, then close it.")
                                       : questions.Skip(L"the launch did not start"));

  // What the state holds goes with it, when the last handler that holds it lets it go.
  state->Release();
  // Stays false, so each PumpUntil below lasts its full 50 ms and serves only to keep messages
  // moving, which a release may depend on. With a limit of 3000 ms that makes about 60 rounds at
  // most, fewer once the count reaches 0.
  const std::atomic<bool> never{false};
  for (ULONGLONG end = GetTickCount64() + ReleaseWait; liveProbes.load() != 0 && GetTickCount64() < end;) {
    PumpUntil(never, 50);
  }
  report.Add(L"handlers_released", liveProbes.load() == 0
                                       ? L"yes (the platform has released every handler the check gave it)"
                                       : L"no (the platform still holds a handler of the check)");
  return true;
}

}  // namespace quillon::field_check
