// The control of the simulated classes, as C functions over their control API.
#include <string>

#include "sim/classes/classes_control.h"
#include "sim/core/text.h"
#include "sim/provider/control_api.h"
#include "sim/provider/text_out.h"

namespace {

quillon::sim::CompletionPlan PlanOf(int when, std::int32_t failure, int cancel, int launchResult) {
  quillon::sim::CompletionPlan plan;
  switch (when) {
    case SimCompleteAfterAttach:
      plan.when = quillon::sim::Completion::AfterAttach;
      break;
    case SimCompleteBeforeAttach:
      plan.when = quillon::sim::Completion::BeforeAttach;
      break;
    case SimCompleteInline:
      plan.when = quillon::sim::Completion::Inline;
      break;
    case SimCompleteHeld:
      plan.when = quillon::sim::Completion::Held;
      break;
    default:
      plan.when = quillon::sim::Completion::Worker;
      break;
  }
  plan.failure = failure;
  plan.cancel = cancel != 0;
  plan.launchResult = launchResult != 0;
  return plan;
}

void AppendJson(std::string& out, std::u16string_view text) {
  out += '"';
  for (const char character : quillon::sim::Utf8(text)) {
    const auto byte = static_cast<unsigned char>(character);
    if (character == '"' || character == '\\') {
      out += '\\';
      out += character;
    } else if (byte < 0x20) {
      static constexpr char Hex[] = "0123456789abcdef";
      out += "\\u00";
      out += Hex[byte >> 4];
      out += Hex[byte & 0xF];
    } else {
      out += character;
    }
  }
  out += '"';
}

const char* KindOf(quillon::sim::ItemKind kind) {
  switch (kind) {
    case quillon::sim::ItemKind::File:
      return "file";
    case quillon::sim::ItemKind::Folder:
      return "folder";
    default:
      return "unknown";
  }
}

std::string RecordJson() {
  std::string out = R"({"sheets":[)";
  bool first = true;
  for (const quillon::sim::SheetRecord& sheet : quillon::sim::Sheets()) {
    if (!first) out += ',';
    first = false;
    out += R"({"window":)" + std::to_string(reinterpret_cast<std::uintptr_t>(sheet.window));
    out += R"(,"title":)";
    AppendJson(out, sheet.title);
    out += std::string(R"(,"title_set":)") + (sheet.titleSet ? "true" : "false");
    out += R"(,"description":)";
    AppendJson(out, sheet.description);
    out += std::string(R"(,"description_set":)") + (sheet.descriptionSet ? "true" : "false");
    out += R"(,"items":[)";
    for (std::size_t index = 0; index < sheet.items.size(); ++index) {
      if (index > 0) out += ',';
      out += R"({"name":)";
      AppendJson(out, sheet.items[index].name);
      out += R"(,"path":)";
      AppendJson(out, sheet.items[index].path);
      out += std::string(R"(,"kind":")") + KindOf(sheet.items[index].kind) + "\"}";
    }
    out += "]}";
  }
  out += R"(],"launches":[)";
  first = true;
  for (const quillon::sim::LaunchRecord& launch : quillon::sim::Launches()) {
    if (!first) out += ',';
    first = false;
    out += R"({"file":)";
    AppendJson(out, launch.file);
    out += std::string(R"(,"with_options":)") + (launch.withOptions ? "true" : "false");
    out += R"(,"neighbours":[)";
    for (std::size_t index = 0; index < launch.neighbours.size(); ++index) {
      if (index > 0) out += ',';
      AppendJson(out, launch.neighbours[index]);
    }
    out += "]}";
  }
  out += "]}";
  return out;
}

}  // namespace

extern "C" {

void SimSetDefaultCompletion(int when, std::int32_t failure, int cancel, int launchResult) noexcept {
  quillon::sim::SetDefaultCompletion(PlanOf(when, failure, cancel, launchResult));
}

void SimPlanCompletion(const char* call, unsigned occurrence, int onward, int when, std::int32_t failure, int cancel,
                       int launchResult) noexcept {
  const quillon::sim::CompletionPlan plan = PlanOf(when, failure, cancel, launchResult);
  if (onward != 0) {
    quillon::sim::PlanCompletionsFrom(call, occurrence, plan);
  } else {
    quillon::sim::PlanCompletion(call, occurrence, plan);
  }
}

void SimCompleteAllHeld() noexcept { quillon::sim::CompleteAllHeld(); }

void SimWaitUntilIdle() noexcept { quillon::sim::WaitUntilIdle(); }

void SimSetShareSheetMode(int windowThread, int getMany, unsigned batch) noexcept {
  quillon::sim::ShareSheetMode mode;
  mode.thread =
      windowThread != 0 ? quillon::sim::ShareSheetThread::WindowThread : quillon::sim::ShareSheetThread::Calling;
  mode.enumeration = getMany != 0 ? quillon::sim::ShareEnumeration::GetMany : quillon::sim::ShareEnumeration::MoveNext;
  mode.batch = batch;
  quillon::sim::SetShareSheetMode(mode);
}

unsigned SimLiveObjects() noexcept { return static_cast<unsigned>(quillon::sim::LiveObjects()); }

unsigned SimRecord(char* buffer, unsigned capacity) noexcept {
  return quillon::sim::provider::CopyOut(RecordJson(), buffer, capacity);
}

}  // extern "C"
