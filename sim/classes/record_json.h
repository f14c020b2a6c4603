// The JSON form of what the simulated platform received, one form for every place that
// writes or reads it: the provider's record that the Windows host reads, and the sheets and
// launches of the host's report. A sheet is {window, title, title_set, description,
// description_set, items: [{name, path, kind}], failure (only when it failed)}; a launch
// {file, with_options, neighbours}.
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "sim/classes/records.h"

namespace quillon::sim {

// Members in the order written, as the record's readers expect them.
using Json = nlohmann::ordered_json;

// "file", "folder" or "unknown".
const char* KindName(ItemKind kind);

Json SheetJson(const SheetRecord& sheet);
Json LaunchJson(const LaunchRecord& launch);

// Nothing when a field is missing or of another type; fields not known are passed over.
std::optional<SheetRecord> SheetFromJson(const Json& json);
std::optional<LaunchRecord> LaunchFromJson(const Json& json);

// The text of the value, compact, UTF-8 as it is, never failing (text that is not UTF-8,
// which the converter never makes, would go out as U+FFFD).
std::string JsonText(const Json& json);

}  // namespace quillon::sim
