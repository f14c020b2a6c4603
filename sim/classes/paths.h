// The platform's rules for the paths the storage classes accept: absolute only (a drive
// letter with a backslash, or a UNC share), backslash separators, no forward slash.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::sim::classes {

struct WindowsPath {
  std::u16string root;  // "C:" or "\\server\share"
  std::vector<std::u16string> components;
  bool trailingSeparator = false;  // the path ended in a backslash after a component

  // "C:\", "C:\a\b", "\\server\share\a".
  std::u16string Text() const;
  WindowsPath Child(std::u16string_view name) const;
};

// Nothing for a path the platform refuses as an invalid argument: relative (a bare "C:"
// included), with a forward slash, an empty, "." or ".." component, or a character that
// no name may hold.
std::optional<WindowsPath> ParseWindowsPath(std::u16string_view path);

// Whether a single name (as GetItemAsync takes it) is acceptable.
bool IsValidName(std::u16string_view name);

}  // namespace quillon::sim::classes
