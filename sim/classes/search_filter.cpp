#include "sim/classes/search_filter.h"

#include <algorithm>

#include "sim/classes/text.h"

namespace quillon::sim::classes {

namespace {

using Node = SearchFilter::Node;

constexpr std::u16string_view ExtensionProperty = u"System.FileExtension";

bool IsSpace(char16_t unit) { return unit == u' ' || unit == u'\t'; }
// Where a bare word ends.
bool EndsWord(char16_t unit) { return IsSpace(unit) || unit == u'(' || unit == u')' || unit == u'"' || unit == u':'; }

// Recursive descent over the filter text. Both levels, the terms of the filter and the
// restriction of a property, share one shape: OR of AND of (NOT)* primary.
class Parser {
 public:
  explicit Parser(std::u16string_view text) : text_(text) {}

  std::optional<Node> Filter() {
    SkipSpaces();
    if (AtEnd()) return Node{};
    std::optional<Node> root = Either(false);
    SkipSpaces();
    if (!root || !AtEnd()) return std::nullopt;
    return root;
  }

 private:
  bool AtEnd() const { return position_ >= text_.size(); }
  char16_t Peek() const { return AtEnd() ? u'\0' : text_[position_]; }
  void SkipSpaces() {
    while (!AtEnd() && IsSpace(text_[position_])) ++position_;
  }

  // A keyword in capitals, followed by a word boundary.
  bool TakeKeyword(std::u16string_view keyword) {
    SkipSpaces();
    if (text_.substr(position_, keyword.size()) != keyword) return false;
    const std::size_t after = position_ + keyword.size();
    if (after < text_.size() && !EndsWord(text_[after])) return false;
    position_ = after;
    return true;
  }

  bool AtGroupEnd() {
    SkipSpaces();
    return AtEnd() || Peek() == u')';
  }

  static Node Combine(Node::Kind kind, std::vector<Node> operands) {
    if (operands.size() == 1) return std::move(operands.front());
    Node node;
    node.kind = kind;
    node.operands = std::move(operands);
    return node;
  }

  // inRestriction: the operands are values of the extension, not terms of the filter.
  std::optional<Node> Either(bool inRestriction) {
    std::vector<Node> operands;
    do {
      std::optional<Node> operand = Both(inRestriction);
      if (!operand) return std::nullopt;
      operands.push_back(std::move(*operand));
    } while (TakeKeyword(u"OR"));
    return Combine(Node::Kind::Or, std::move(operands));
  }

  std::optional<Node> Both(bool inRestriction) {
    std::vector<Node> operands;
    for (;;) {
      std::optional<Node> operand = Negated(inRestriction);
      if (!operand) return std::nullopt;
      operands.push_back(std::move(*operand));
      if (TakeKeyword(u"AND")) continue;
      // Side by side means both; a keyword OR or a group's end closes the list.
      const std::size_t mark = position_;
      if (AtGroupEnd()) break;
      if (TakeKeyword(u"OR")) {
        position_ = mark;
        break;
      }
    }
    return Combine(Node::Kind::And, std::move(operands));
  }

  std::optional<Node> Negated(bool inRestriction) {
    if (!TakeKeyword(u"NOT")) return Primary(inRestriction);
    std::optional<Node> operand = Negated(inRestriction);
    if (!operand) return std::nullopt;
    Node node;
    node.kind = Node::Kind::Not;
    node.operands.push_back(std::move(*operand));
    return node;
  }

  std::optional<Node> Primary(bool inRestriction) {
    SkipSpaces();
    // Only equality is known for the extension; a value without an operator means the same.
    if (inRestriction && Peek() == u'=') {
      ++position_;
      SkipSpaces();
    }
    if (Peek() == u'(') {
      ++position_;
      if (AtGroupEnd()) return std::nullopt;  // an empty group
      std::optional<Node> group = Either(inRestriction);
      SkipSpaces();
      if (!group || Peek() != u')') return std::nullopt;
      ++position_;
      return group;
    }
    std::optional<std::u16string> value = Value();
    if (!value) return std::nullopt;
    if (inRestriction) {
      Node node;
      node.kind = Node::Kind::ExtensionIs;
      node.text = std::move(*value);
      return node;
    }
    if (Peek() == u':') return Condition(*value);
    Node node;
    node.kind = Node::Kind::NameContains;
    node.text = std::move(*value);
    return node;
  }

  // «property:restriction»; the extension is the only property known.
  std::optional<Node> Condition(std::u16string_view property) {
    ++position_;  // the colon
    if (!EqualsIgnoringCase(property, ExtensionProperty)) return std::nullopt;
    SkipSpaces();
    if (AtEnd()) return std::nullopt;
    return Negated(true);
  }

  // A quoted phrase or a bare word; a keyword is no value.
  std::optional<std::u16string> Value() {
    SkipSpaces();
    if (AtEnd()) return std::nullopt;
    if (Peek() == u'"') {
      const std::size_t close = text_.find(u'"', position_ + 1);
      if (close == std::u16string_view::npos) return std::nullopt;
      std::u16string value(text_.substr(position_ + 1, close - position_ - 1));
      position_ = close + 1;
      return value;
    }
    std::size_t end = position_;
    while (end < text_.size() && !EndsWord(text_[end])) ++end;
    if (end == position_) return std::nullopt;
    const std::u16string_view word = text_.substr(position_, end - position_);
    if (word == u"OR" || word == u"AND" || word == u"NOT") return std::nullopt;
    position_ = end;
    return std::u16string(word);
  }

  std::u16string_view text_;
  std::size_t position_ = 0;
};

std::u16string_view ExtensionOf(std::u16string_view name) {
  const std::size_t dot = name.rfind(u'.');
  return dot == std::u16string_view::npos ? std::u16string_view{} : name.substr(dot);
}

bool ContainsIgnoringCase(std::u16string_view text, std::u16string_view part) {
  if (part.size() > text.size()) return false;
  for (std::size_t at = 0; at + part.size() <= text.size(); ++at) {
    if (EqualsIgnoringCase(text.substr(at, part.size()), part)) return true;
  }
  return false;
}

bool Matches(const Node& node, std::u16string_view fileName) {
  switch (node.kind) {
    case Node::Kind::All:
      return true;
    case Node::Kind::And:
      return std::all_of(node.operands.begin(), node.operands.end(),
                         [&](const Node& operand) { return Matches(operand, fileName); });
    case Node::Kind::Or:
      return std::any_of(node.operands.begin(), node.operands.end(),
                         [&](const Node& operand) { return Matches(operand, fileName); });
    case Node::Kind::Not:
      return !Matches(node.operands.front(), fileName);
    case Node::Kind::ExtensionIs:
      return EqualsIgnoringCase(node.text, ExtensionOf(fileName));
    case Node::Kind::NameContains:
      return ContainsIgnoringCase(fileName, node.text);
  }
  return false;
}

}  // namespace

std::optional<SearchFilter> ParseSearchFilter(std::u16string_view filter) {
  std::optional<Node> root = Parser(filter).Filter();
  if (!root) return std::nullopt;
  return SearchFilter{std::move(*root)};
}

bool FilterMatches(const SearchFilter& filter, std::u16string_view fileName) { return Matches(filter.root, fileName); }

}  // namespace quillon::sim::classes
