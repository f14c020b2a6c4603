/*
 * Turns a launch request into a stored record plus an asynchronous boolean operation. LaunchFile
 * first screens the call, then gathers the file's path and the names its neighbouring-files query
 * gives, stores them with RecordLaunch and starts the operation. The index from RecordLaunch ties
 * the two together: the completion callback uses it to write the outcome into the same record.
 */
#include "sim/classes/launcher.h"

#include "sim/classes/async_operation.h"
#include "sim/classes/launcher_options.h"
#include "sim/classes/recorder.h"
#include "sim/classes/storage_items.h"
#include "sim/classes/thread_rules.h"
#include "sim/core/guarded.h"

namespace quillon::sim::classes {

namespace {

constexpr const char* LaunchOperationClass = "Windows.Foundation.IAsyncOperation<Boolean>";

std::u16string PathOfFile(abi::IStorageFile* file) {
  if (const std::optional<ItemRecord> record = RecordOf(file)) return record->PathText();
  Ref<abi::IStorageItem> face;
  if (abi::Failed(file->QueryInterface(abi::IidOf<abi::IStorageItem>, face.PutVoid()))) return {};
  abi::HSTRING path = nullptr;
  if (abi::Failed(face->get_Path(&path))) return {};
  std::u16string text = TextOf(path);
  WindowsDeleteString(path);
  return text;
}

}  // namespace

HRESULT LaunchFile(const char* call, abi::IStorageFile* file, abi::ILauncherOptions* options,
                   abi::LaunchOperation** operation) noexcept {
  if (operation == nullptr) return E_POINTER;
  *operation = nullptr;
  // Taken once, ahead of the thread rule and the null check, so an AtOnce fault wins over both. A
  // fault of another mode is passed on to Op::Start below.
  const Fault fault = TakeFault(call);
  if (fault && fault.mode == FaultMode::AtOnce) return fault.failure;
  if (const HRESULT refused = LaunchThreadRule(); abi::Failed(refused)) return refused;
  if (file == nullptr) return E_INVALIDARG;
  return Guarded([&] {
    LaunchRecord record;
    record.file = PathOfFile(file);
    record.withOptions = options != nullptr;
    if (options != nullptr) {
      if (const Ref<abi::IStorageFileQueryResult> query = NeighbouringFilesOf(options)) {
        QueryEvaluation evaluation = EvaluateFileQuery(query.Get());
        record.neighboursFailure = evaluation.result;
        record.neighbours = std::move(evaluation.names);
      }
    }
    const std::size_t index = RecordLaunch(std::move(record));
    using Op = Operation<abi::boolean>;
    return Op::Start(
        LaunchOperationClass, call, fault,
        [](const CompletionPlan& plan) {
          return Op::Outcome{S_OK, plan.launchResult ? abi::boolean{1} : abi::boolean{0}};
        },
        operation,
        [index](abi::AsyncStatus status, HRESULT error, const abi::boolean& result) {
          UpdateLaunch(index, [&](LaunchRecord& launch) {
            launch.finished = true;
            launch.cancelled = status == abi::AsyncStatus::Canceled;
            // The error is kept only for status Error; a cancelled launch leaves failure at S_OK
            // and shows in cancelled alone.
            launch.failure = status == abi::AsyncStatus::Error ? error : S_OK;
            launch.result = status == abi::AsyncStatus::Completed && result != 0;
          });
        });
  });
}

}  // namespace quillon::sim::classes
