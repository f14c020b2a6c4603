// The application search filters the file query understands: a condition on the file
// extension, «System.FileExtension:=(".jpg" OR ".png")» (or a single value), and plain
// text, matched against the file name. Anything else cannot be parsed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::sim::classes {

struct SearchFilter {
  enum class Kind { All, Extensions, Text };
  Kind kind = Kind::All;
  std::vector<std::u16string> extensions;  // as written, dot included
  std::u16string text;
};

std::optional<SearchFilter> ParseSearchFilter(std::u16string_view filter);
bool FilterMatches(const SearchFilter& filter, std::u16string_view fileName);

}  // namespace quillon::sim::classes
