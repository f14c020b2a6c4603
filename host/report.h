// What the host tells after an export has run: for people, or as one JSON object with
// result, sheets, launches, messages and debug_output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "launch/launch_failure_message.h"
#include "sim/classes/records.h"

namespace quillon::host {

struct Message {
  std::uintptr_t window = 0;
  std::uint32_t message = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
};

struct Outcome {
  std::string exportName;  // the export that was called
  int result = 0;
  // What the platform received, in the order it received it.
  std::vector<sim::SheetRecord> sheets;
  std::vector<sim::LaunchRecord> launches;
  std::vector<Message> messages;
  std::vector<std::u16string> debugOutput;
};

// The message the library posts when a launch fails after its export has returned.
using launch::LaunchFailureMessage;

std::string JsonReport(const Outcome& outcome);
std::string PeopleReport(const Outcome& outcome);

// A JSON string literal, quotes included, of UTF-16 text.
std::string JsonString(const std::u16string& text);

}  // namespace quillon::host
