/*
 * Parses the text, then converts sheets and launches element by element in array order. The result
 * is all or nothing: one element that its converter rejects discards the whole record.
 */
#include "sim/provider_client/record_reader.h"

#include "sim/classes/record_json.h"

namespace quillon::sim::provider {

std::optional<PlatformRecord> ReadPlatformRecord(std::string_view json) {
  // Without exceptions, malformed text yields a discarded value, which is no object and so fails
  // the next check.
  const sim::Json document = sim::Json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (!document.is_object()) return std::nullopt;
  const auto sheets = document.find("sheets");
  const auto launches = document.find("launches");
  if (sheets == document.end() || !sheets->is_array() || launches == document.end() || !launches->is_array()) {
    return std::nullopt;
  }

  PlatformRecord record;
  for (const sim::Json& element : *sheets) {
    std::optional<sim::SheetRecord> sheet = sim::SheetFromJson(element);
    if (!sheet) return std::nullopt;
    record.sheets.push_back(std::move(*sheet));
  }
  for (const sim::Json& element : *launches) {
    std::optional<sim::LaunchRecord> launch = sim::LaunchFromJson(element);
    if (!launch) return std::nullopt;
    record.launches.push_back(std::move(*launch));
  }
  return record;
}

}  // namespace quillon::sim::provider
