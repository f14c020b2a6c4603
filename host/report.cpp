#include "host/report.h"

#include <cstdio>

#include "sim/control.h"

namespace host {

namespace {

std::string Hex(std::uintmax_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%jx", value);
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
  // Filled once the platform's share sheet and launcher are simulated.
  json += ",\"sheets\":[],\"launches\":[]";
  json += ",\"messages\":[";
  for (std::size_t i = 0; i < outcome.messages.size(); ++i) {
    const Message& m = outcome.messages[i];
    if (i != 0) json += ',';
    json += "{\"window\":" + std::to_string(m.window) + ",\"message\":" + std::to_string(m.message) +
            ",\"wparam\":" + std::to_string(m.wParam) + ",\"lparam\":" + std::to_string(m.lParam) + '}';
  }
  json += "],\"debug_output\":[";
  for (std::size_t i = 0; i < outcome.debugOutput.size(); ++i) {
    if (i != 0) json += ',';
    json += JsonString(outcome.debugOutput[i]);
  }
  return json + "]}\n";
}

std::string PeopleReport(const Outcome& outcome) {
  std::string report = outcome.exportName + " returned " + std::to_string(outcome.result) + "\n";
  if (outcome.messages.empty()) report += "no window messages\n";
  for (const Message& m : outcome.messages) {
    report += "message " + Hex(m.message) + " to window " + Hex(m.window) + " (wParam " + std::to_string(m.wParam) +
              ", lParam " + std::to_string(m.lParam) + ")\n";
  }
  if (outcome.debugOutput.empty()) report += "no debug output\n";
  for (const std::u16string& text : outcome.debugOutput) report += "debug output: " + Printable(text) + "\n";
  return report;
}

}  // namespace host
