// The report a person pastes back: plain "key: value" lines in the order they were found.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quillon::field_check {

class Report {
 public:
  // A value's line breaks become spaces, so that each key keeps one line.
  void Add(std::wstring key, std::wstring value);
  // The value of the key's last line, or empty text.
  std::wstring ValueOf(const wchar_t* key) const;
  // The whole report, each line ended by CR LF; and the same in UTF-8.
  std::wstring Text() const;
  std::string Utf8Text() const;
  // Writes the report to path, replacing what was there; false when it could not.
  bool WriteTo(const std::wstring& path) const;

 private:
  std::vector<std::pair<std::wstring, std::wstring>> lines_;
};

}  // namespace quillon::field_check
