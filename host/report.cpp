#include "host/report.h"

#include <cstdio>

#include "sim/core/text.h"

namespace quillon::host {

namespace {

std::string Hex(std::uintmax_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%jx", value);
  return text;
}

std::string ResultCode(HRESULT result) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(result));
  return text;
}

// Debug output usually ends in a line break; people read it better without the escape.
std::string Printable(const std::u16string& text) {
  std::string printable;
  for (const unsigned char c : sim::Utf8(text)) {
    if (c == '\n') {
      printable += "\\n";
    } else if (c < 0x20) {
      printable += Hex(c);
    } else {
      printable += static_cast<char>(c);
    }
  }
  return printable;
}

std::string Quoted(const std::u16string& text) {
  std::string quoted(1, '"');
  quoted += Printable(text);
  return quoted += '"';
}

const char* KindName(sim::ItemKind kind) {
  switch (kind) {
    case sim::ItemKind::File:
      return "file";
    case sim::ItemKind::Folder:
      return "folder";
    case sim::ItemKind::Unknown:
      break;
  }
  return "unknown";
}

const char* Boolean(bool value) { return value ? "true" : "false"; }

std::uintptr_t WindowValue(HWND window) { return reinterpret_cast<std::uintptr_t>(window); }

// Each element rendered by render, separated by commas, in brackets.
template <class Element, class Render>
std::string JsonArray(const std::vector<Element>& elements, Render render) {
  std::string json = "[";
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (i != 0) json += ',';
    json += render(elements[i]);
  }
  return json + "]";
}

std::string JsonItem(const sim::SharedItem& item) {
  return "{\"name\":" + JsonString(item.name) + ",\"path\":" + JsonString(item.path) + ",\"kind\":\"" +
         KindName(item.kind) + "\"}";
}

std::string JsonSheet(const sim::SheetRecord& sheet) {
  std::string json = "{\"window\":" + std::to_string(WindowValue(sheet.window));
  json += ",\"title\":" + JsonString(sheet.title) + ",\"title_set\":" + Boolean(sheet.titleSet);
  json += ",\"description\":" + JsonString(sheet.description) + ",\"description_set\":" + Boolean(sheet.descriptionSet);
  json += ",\"items\":" + JsonArray(sheet.items, JsonItem);
  if (!sheet.failure.empty()) json += ",\"failure\":" + JsonString(sim::Utf16(sheet.failure));
  return json + "}";
}

std::string JsonLaunch(const sim::LaunchRecord& launch) {
  return "{\"file\":" + JsonString(launch.file) + ",\"with_options\":" + Boolean(launch.withOptions) +
         ",\"neighbours\":" + JsonArray(launch.neighbours, JsonString) + "}";
}

std::string JsonMessage(const Message& m) {
  return "{\"window\":" + std::to_string(m.window) + ",\"message\":" + std::to_string(m.message) +
         ",\"wparam\":" + std::to_string(m.wParam) + ",\"lparam\":" + std::to_string(m.lParam) + '}';
}

std::string PeopleSheet(const sim::SheetRecord& sheet) {
  std::string report = "share sheet for window " + Hex(WindowValue(sheet.window)) + "\n";
  report += sheet.titleSet ? "  title " + Quoted(sheet.title) + "\n" : "  no title\n";
  report += sheet.descriptionSet ? "  description " + Quoted(sheet.description) + "\n" : "  no description\n";
  report += "  " + std::to_string(sheet.items.size()) + (sheet.items.size() == 1 ? " item" : " items") + "\n";
  for (const sim::SharedItem& item : sheet.items) {
    report +=
        std::string("    ") + KindName(item.kind) + " " + Printable(item.name) + " at " + Printable(item.path) + "\n";
  }
  if (!sheet.failure.empty()) report += "  the sheet failed: " + sheet.failure + "\n";
  return report;
}

std::string PeopleLaunch(const sim::LaunchRecord& launch) {
  std::string report = "launched " + Printable(launch.file) + (launch.withOptions ? " with options" : "") + "\n";
  if (launch.neighbours.empty()) report += "  no neighbouring files to step through\n";
  for (std::size_t i = 0; i < launch.neighbours.size(); ++i) {
    report += (i == 0 ? "  neighbours: " : ", ") + Printable(launch.neighbours[i]);
  }
  if (!launch.neighbours.empty()) report += "\n";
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

std::string JsonString(const std::u16string& text) {
  std::string json = "\"";
  for (const unsigned char c : sim::Utf8(text)) {
    switch (c) {
      case '"':
        json += "\\\"";
        break;
      case '\\':
        json += "\\\\";
        break;
      case '\n':
        json += "\\n";
        break;
      case '\r':
        json += "\\r";
        break;
      case '\t':
        json += "\\t";
        break;
      default:
        if (c < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
          json += escaped;
        } else {
          json += static_cast<char>(c);
        }
    }
  }
  return json + "\"";
}

std::string JsonReport(const Outcome& outcome) {
  std::string json = "{\"result\":" + std::to_string(outcome.result);
  json += ",\"sheets\":" + JsonArray(outcome.sheets, JsonSheet);
  json += ",\"launches\":" + JsonArray(outcome.launches, JsonLaunch);
  json += ",\"messages\":" + JsonArray(outcome.messages, JsonMessage);
  json += ",\"debug_output\":" + JsonArray(outcome.debugOutput, JsonString);
  return json + "}\n";
}

std::string PeopleReport(const Outcome& outcome) {
  std::string report = outcome.exportName + " returned " + std::to_string(outcome.result) + "\n";
  for (const sim::SheetRecord& sheet : outcome.sheets) report += PeopleSheet(sheet);
  for (const sim::LaunchRecord& launch : outcome.launches) report += PeopleLaunch(launch);
  if (outcome.sheets.empty() && outcome.launches.empty()) report += "no share sheet shown and nothing launched\n";
  if (outcome.messages.empty()) report += "no window messages\n";
  for (const Message& m : outcome.messages) report += PeopleMessage(m);
  if (outcome.debugOutput.empty()) report += "no debug output\n";
  for (const std::u16string& text : outcome.debugOutput) report += "debug output: " + Printable(text) + "\n";
  return report;
}

}  // namespace quillon::host
