// The application search filters the file query understands, in the platform's query
// syntax: conditions «property:restriction» on the file extension, where a restriction is
// a value, an operator and a value, or a group in parentheses («System.FileExtension:=".jpg"»,
// «System.FileExtension:(=".jpg" OR =".png")», «System.FileExtension:=(".jpg" OR ".png")»),
// plain words and quoted phrases matched against the file name, and groups of them. The
// keywords OR, AND and NOT count only in capitals; two terms side by side both have to
// match; everything else is compared ignoring case. Anything else cannot be parsed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::sim::classes {

struct SearchFilter {
  struct Node {
    enum class Kind { All, And, Or, Not, ExtensionIs, NameContains };
    Kind kind = Kind::All;
    std::vector<Node> operands;  // And, Or: two or more; Not: one
    std::u16string text;         // ExtensionIs: the extension, dot included; NameContains: the word
  };
  Node root;
};

std::optional<SearchFilter> ParseSearchFilter(std::u16string_view filter);
bool FilterMatches(const SearchFilter& filter, std::u16string_view fileName);

}  // namespace quillon::sim::classes
