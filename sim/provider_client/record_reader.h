// What the simulated platform recorded, read back from the JSON its provider DLL writes
// ({"sheets":[...],"launches":[...]}, in the form of sim/classes/record_json.h), so that the
// Windows host reports it as the native host reports the records it reads directly.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "sim/classes/records.h"

namespace quillon::sim::provider {

struct PlatformRecord {
  std::vector<sim::SheetRecord> sheets;
  std::vector<sim::LaunchRecord> launches;
};

// Nothing when the text is not that object: malformed JSON, a field missing or of the
// wrong type. Fields it does not know are passed over.
std::optional<PlatformRecord> ReadPlatformRecord(std::string_view json);

}  // namespace quillon::sim::provider
