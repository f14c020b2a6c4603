/*
 * Splits Windows path text into a root and its components, and joins them again. ParseWindowsPath
 * and IsValidName cut at backslashes and put each piece through IsValidComponent, so both apply
 * the same rules to a name. Child appends its argument without checking it.
 */
#include "sim/classes/paths.h"

#include "sim/classes/text.h"

namespace quillon::sim::classes {

namespace {

// The backslash is not listed because callers have already split at it.
constexpr std::u16string_view ForbiddenInNames = u"<>:\"/|?*";

bool IsValidComponent(std::u16string_view component) {
  if (component.empty() || component == u"." || component == u"..") return false;
  for (const char16_t unit : component) {
    if (unit < 0x20 || ForbiddenInNames.find(unit) != std::u16string_view::npos) return false;
  }
  return true;
}

}  // namespace

std::u16string WindowsPath::Text() const {
  std::u16string text = root;
  // A bare root needs its own backslash, "C:" giving "C:\" as text; otherwise each component
  // brings one in front.
  if (components.empty()) return text + u"\\";
  for (const std::u16string& component : components) text += u"\\" + component;
  return text;
}

WindowsPath WindowsPath::Child(std::u16string_view name) const {
  WindowsPath child = *this;
  child.components.emplace_back(name);
  child.trailingSeparator = false;
  return child;
}

std::optional<WindowsPath> ParseWindowsPath(std::u16string_view path) {
  if (path.find(u'/') != std::u16string_view::npos) return std::nullopt;
  WindowsPath parsed;
  std::u16string_view rest;
  // The length test comes first so that the three indexed characters exist. "c:\a" gives root "C:"
  // and rest "a", while "C:" is too short and ends up refused.
  const bool drive =
      path.size() >= 3 && FoldCase(path[0]) >= u'A' && FoldCase(path[0]) <= u'Z' && path[1] == u':' && path[2] == u'\\';
  if (drive) {
    parsed.root = {FoldCase(path[0]), u':'};
    rest = path.substr(3);
  } else if (path.size() > 2 && path[0] == u'\\' && path[1] == u'\\') {
    const std::size_t serverEnd = path.find(u'\\', 2);
    if (serverEnd == std::u16string_view::npos || !IsValidComponent(path.substr(2, serverEnd - 2))) return std::nullopt;
    const std::size_t shareEnd = path.find(u'\\', serverEnd + 1);
    const std::u16string_view share = path.substr(
        serverEnd + 1, shareEnd == std::u16string_view::npos ? std::u16string_view::npos : shareEnd - serverEnd - 1);
    if (!IsValidComponent(share)) return std::nullopt;
    // For "\\srv\pub\a", serverEnd is 5 and the share is 3 long, so the root is the first 9
    // characters, "\\srv\pub", and rest is "a".
    parsed.root = std::u16string(path.substr(0, serverEnd + 1 + share.size()));
    rest = shareEnd == std::u16string_view::npos ? std::u16string_view{} : path.substr(shareEnd + 1);
  } else {
    return std::nullopt;
  }
  while (!rest.empty()) {
    const std::size_t end = rest.find(u'\\');
    const std::u16string_view component = rest.substr(0, end);
    if (!IsValidComponent(component)) return std::nullopt;
    parsed.components.emplace_back(component);
    if (end == std::u16string_view::npos) break;
    rest = rest.substr(end + 1);
    // Set only after a component: "C:\a\" sets it, "C:\" never enters the loop. A doubled
    // backslash leaves an empty component, which is refused.
    if (rest.empty()) parsed.trailingSeparator = true;
  }
  return parsed;
}

bool IsValidName(std::u16string_view name) {
  // A name may reach below the folder ("sub\name"), as the platform allows.
  if (name.empty()) return false;
  std::u16string_view rest = name;
  for (;;) {
    const std::size_t end = rest.find(u'\\');
    // A trailing backslash leaves an empty last piece, so "sub\" is refused here although
    // ParseWindowsPath accepts one at the end of a path.
    if (!IsValidComponent(rest.substr(0, end))) return false;
    if (end == std::u16string_view::npos) return true;
    rest = rest.substr(end + 1);
  }
}

}  // namespace quillon::sim::classes
