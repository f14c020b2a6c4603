/*
 * Keeps the report in memory as pairs and makes text of them only when asked: Text joins the
 * lines, Utf8Text converts that, and WriteTo stores the bytes. A key added twice keeps both lines,
 * which is why ValueOf searches from the end.
 */
#include "field_check/report.h"

#include <windows.h>

namespace quillon::field_check {

void Report::Add(std::wstring key, std::wstring value) {
  for (wchar_t& unit : value) {
    if (unit == L'\r' || unit == L'\n') unit = L' ';
  }
  lines_.emplace_back(std::move(key), std::move(value));
}

std::wstring Report::ValueOf(const wchar_t* key) const {
  for (auto line = lines_.rbegin(); line != lines_.rend(); ++line) {
    if (line->first == key) return line->second;
  }
  return {};
}

std::wstring Report::Text() const {
  std::wstring text;
  for (const auto& [key, value] : lines_) {
    text += key;
    text += L": ";
    text += value;
    text += L"\r\n";
  }
  return text;
}

std::string Report::Utf8Text() const {
  const std::wstring text = Text();
  if (text.empty()) return {};
  // The first call only measures. The length passed leaves out the terminator, so none is counted
  // or converted.
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size, nullptr, nullptr);
  }
  return utf8;
}

bool Report::WriteTo(const std::wstring& path) const {
  const std::string text = Utf8Text();
  const HANDLE file =
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL wrote = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  // Closed before the result is judged, so that a failed or short write does not leak the handle.
  const BOOL closed = CloseHandle(file);
  return wrote && closed && written == text.size();
}

}  // namespace quillon::field_check
