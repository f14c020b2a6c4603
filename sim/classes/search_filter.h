// The application search filters the file query understands, in the platform's query
// syntax. A filter is a chain of terms joined by AND, OR or nothing (which means AND),
// combined from left to right; a term is a plain word or quoted phrase matched against the
// file name, a condition «property:restriction», or a group in parentheses, each after any
// number of NOT or '-'. A restriction is a chain of values the same way, each after an
// operator (=, <>, <, >, <=, >=) or none, which on a text property means "starts with"; an
// operator before a group applies to the values in it that have none of their own
// («System.FileExtension:=(".jpg" OR ".png")»). The file extension is the one property
// known; a condition on any other is accepted and matches nothing. The keywords OR, AND
// and NOT count only in capitals; everything else is compared ignoring case. Groups and
// negations nest at most MostFilterDepth deep; a deeper filter, like anything else that
// does not read, cannot be parsed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::sim::classes {

inline constexpr std::size_t MostFilterDepth = 64;

struct SearchFilter {
  enum class Operator { StartsWith, Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual };
  struct Node {
    enum class Kind { All, Nothing, Chain, Not, ExtensionIs, NameContains };
    Kind kind = Kind::All;
    // Chain: its operands, each after the first joined to what comes before it by AND
    // (false) or OR (true), from left to right. Not: one operand.
    std::vector<Node> operands;
    std::vector<bool> joinedByOr;
    Operator comparison = Operator::StartsWith;  // ExtensionIs
    std::u16string text;                         // ExtensionIs: the value; NameContains: the word
  };
  Node root;
};

std::optional<SearchFilter> ParseSearchFilter(std::u16string_view filter);
bool FilterMatches(const SearchFilter& filter, std::u16string_view fileName);

}  // namespace quillon::sim::classes
