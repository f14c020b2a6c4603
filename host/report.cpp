/*
 * Renders an Outcome as text in two forms, each ending with a line feed. JsonReport builds one
 * JSON value from the records, messages and debug output, while PeopleReport joins lines made for
 * each sheet, launch and message. Both escape UTF-16 text by way of JsonString; the readable form
 * then undoes part of that escaping in Printable.
 */
#include "host/report.h"

#include <cstdio>

#include "sim/classes/record_json.h"
#include "sim/core/text.h"

namespace quillon::host {

namespace {

std::string Hex(std::uintmax_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%jx", value);
  return text;
}

// The cast shows a negative HRESULT as its 32-bit pattern: -2147467259 prints as 0x80004005.
std::string ResultCode(HRESULT result) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(result));
  return text;
}

// Text for people: control characters escaped as JSON escapes them (a line break as \n,
// U+0001 as \u0001); quotes and backslashes, which only JSON's own syntax needs escaped,
// stay as they are, so that a path reads as a path.
std::string Printable(const std::u16string& text) {
  const std::string json = JsonString(text);
  std::string printable;
  // The bounds leave out the literal's own quotes and keep json[i + 1] inside the text.
  for (std::size_t i = 1; i + 1 < json.size(); ++i) {
    // Skipping the first character of the pair appends the second and moves past it, so an escaped
    // backslash is not taken for the start of another escape: C:\\new in the literal comes out as
    // C:\new.
    if (json[i] == '\\' && (json[i + 1] == '\\' || json[i + 1] == '"')) ++i;
    printable += json[i];
  }
  return printable;
}

std::string Quoted(const std::u16string& text) {
  std::string quoted(1, '"');
  quoted += Printable(text);
  return quoted += '"';
}

std::uintptr_t WindowValue(HWND window) { return reinterpret_cast<std::uintptr_t>(window); }

// Each element as make makes it, in a JSON array.
template <class Element, class Make>
sim::Json JsonArray(const std::vector<Element>& elements, Make make) {
  // Starting from array() makes an empty list come out as [], where a default-made value would be
  // null.
  sim::Json array = sim::Json::array();
  for (const Element& element : elements) array.push_back(make(element));
  return array;
}

sim::Json MessageJson(const Message& m) {
  return {{"window", m.window}, {"message", m.message}, {"wparam", m.wParam}, {"lparam", m.lParam}};
}

sim::Json TextJson(const std::u16string& text) { return sim::Utf8(text); }

std::string PeopleSheet(const sim::SheetRecord& sheet) {
  std::string report = "share sheet for window " + Hex(WindowValue(sheet.window)) + "\n";
  // The flag, not the text, decides: a title set to an empty string is shown as title "", an unset
  // one as no title.
  report += sheet.titleSet ? "  title " + Quoted(sheet.title) + "\n" : "  no title\n";
  report += sheet.descriptionSet ? "  description " + Quoted(sheet.description) + "\n" : "  no description\n";
  report += "  " + std::to_string(sheet.items.size()) + (sheet.items.size() == 1 ? " item" : " items") + "\n";
  for (const sim::SharedItem& item : sheet.items) {
    report += std::string("    ") + sim::KindName(item.kind) + " " + Printable(item.name) + " at " +
              Printable(item.path) + "\n";
  }
  if (!sheet.failure.empty()) report += "  the sheet failed: " + sheet.failure + "\n";
  return report;
}

std::string PeopleLaunch(const sim::LaunchRecord& launch) {
  std::string report = "launched " + Printable(launch.file) + (launch.withOptions ? " with options" : "") + "\n";
  if (launch.neighbours.empty()) report += "  no neighbouring files to step through\n";
  // The names share one line: the first brings the label, later ones a comma, and the line feed
  // follows after the loop.
  for (std::size_t i = 0; i < launch.neighbours.size(); ++i) {
    report += (i == 0 ? "  neighbours: " : ", ") + Printable(launch.neighbours[i]);
  }
  if (!launch.neighbours.empty()) report += "\n";
  // Only a negative HRESULT is a failure, so S_OK (0) and S_FALSE (1) add no line.
  if (launch.neighboursFailure < 0) {
    report += "  the neighbouring files could not be listed: " + ResultCode(launch.neighboursFailure) + "\n";
  }
  if (launch.failure < 0) report += "  the launch failed: " + ResultCode(launch.failure) + "\n";
  if (launch.cancelled) report += "  the launch was cancelled\n";
  return report;
}

std::string PeopleMessage(const Message& m) {
  const std::string name = m.message == LaunchFailureMessage ? " (LaunchFailureMessage)" : "";
  return "message " + Hex(m.message) + name + " to window " + Hex(m.window) + " (wParam " + std::to_string(m.wParam) +
         ", lParam " + std::to_string(m.lParam) + ")\n";
}

}  // namespace

std::string JsonString(const std::u16string& text) { return sim::JsonText(TextJson(text)); }

std::string JsonReport(const Outcome& outcome) {
  // Each inner pair starts with a string, so the list becomes an object. The export's name is not
  // part of it; only PeopleReport shows that.
  const sim::Json report = {{"result", outcome.result},
                            {"sheets", JsonArray(outcome.sheets, sim::SheetJson)},
                            {"launches", JsonArray(outcome.launches, sim::LaunchJson)},
                            {"messages", JsonArray(outcome.messages, MessageJson)},
                            {"debug_output", JsonArray(outcome.debugOutput, TextJson)}};
  return sim::JsonText(report) + "\n";
}

std::string PeopleReport(const Outcome& outcome) {
  std::string report = outcome.exportName + " returned " + std::to_string(outcome.result) + "\n";
  for (const sim::SheetRecord& sheet : outcome.sheets) report += PeopleSheet(sheet);
  for (const sim::LaunchRecord& launch : outcome.launches) report += PeopleLaunch(launch);
  // This line needs both lists empty, while messages and debug output each state their own
  // absence.
  if (outcome.sheets.empty() && outcome.launches.empty()) report += "no share sheet shown and nothing launched\n";
  if (outcome.messages.empty()) report += "no window messages\n";
  for (const Message& m : outcome.messages) report += PeopleMessage(m);
  if (outcome.debugOutput.empty()) report += "no debug output\n";
  for (const std::u16string& text : outcome.debugOutput) report += "debug output: " + Printable(text) + "\n";
  return report;
}

}  // namespace quillon::host
