/*
 * Turns filter text into a tree of nodes and tests file names against that tree. Parsing descends
 * from Filter through Chain, Negated and Primary, which share one position in the text and one
 * depth count; an empty optional from one of them travels up unchanged and ends the parse. Primary
 * calls back into Chain for a group and, through Condition, into Negated for a restriction. The
 * finished tree owns its strings, so the text may go away after parsing, and Matches then walks
 * the tree without changing it.
 */
#include "sim/classes/search_filter.h"

#include "sim/classes/text.h"

namespace quillon::sim::classes {

namespace {

using Node = SearchFilter::Node;
using Operator = SearchFilter::Operator;

constexpr std::u16string_view ExtensionProperty = u"System.FileExtension";

bool IsSpace(char16_t unit) { return unit == u' ' || unit == u'\t'; }
// Where a bare word ends.
bool EndsWord(char16_t unit) {
  // A '-' is not in the list, so photo-1 is one word and only a leading '-' negates.
  return IsSpace(unit) || unit == u'(' || unit == u')' || unit == u'"' || unit == u':' || unit == u'=' ||
         unit == u'<' || unit == u'>';
}

// What a restriction is about: the extension, or a property the simulation does not know.
enum class Property { None, Extension, Unknown };

// Recursive descent over the filter text, one level of recursion per group or negation,
// each counted against the depth limit. Both levels, the terms of the filter and the
// values of a restriction, share one shape: a chain of (NOT)* primaries.
class Parser {
 public:
  explicit Parser(std::u16string_view text) : text_(text) {}

  std::optional<Node> Filter() {
    SkipSpaces();
    // Blank text gives the default node, kind All, which matches each name.
    if (AtEnd()) return Node{};
    std::optional<Node> root = Chain(Property::None, Operator::StartsWith);
    SkipSpaces();
    // Chain also stops at a ')', so text left over here means a parenthesis that was never opened,
    // as in «a)».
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
    // Without this check ORANGE would be read as OR followed by ANGE.
    if (after < text_.size() && !EndsWord(text_[after])) return false;
    position_ = after;
    return true;
  }

  bool AtGroupEnd() {
    SkipSpaces();
    return AtEnd() || Peek() == u')';
  }

  // Operands joined by AND, OR or nothing, kept flat and combined from left to right.
  std::optional<Node> Chain(Property property, Operator inherited) {
    // «a b OR c» gives the operands a, b, c and the joins false, true, which Matches reads as (a
    // AND b) OR c. There is one join fewer than operands.
    Node chain;
    chain.kind = Node::Kind::Chain;
    for (;;) {
      std::optional<Node> operand = Negated(property, inherited);
      if (!operand) return std::nullopt;
      chain.operands.push_back(std::move(*operand));
      if (AtGroupEnd()) break;
      if (TakeKeyword(u"OR")) {
        chain.joinedByOr.push_back(true);
      } else {
        TakeKeyword(u"AND");  // side by side means AND too
        chain.joinedByOr.push_back(false);
      }
    }
    // A lone operand stands for itself, so a Chain node has two operands or more.
    if (chain.operands.size() == 1) return std::move(chain.operands.front());
    return chain;
  }

  // Each NOT (or '-') and each group goes one level deeper.
  bool Deeper() { return ++depth_ <= MostFilterDepth; }

  std::optional<Node> Negated(Property property, Operator inherited) {
    SkipSpaces();
    bool negated = TakeKeyword(u"NOT");
    if (!negated && Peek() == u'-') {
      ++position_;
      negated = true;
    }
    if (!negated) return Primary(property, inherited);
    // A failure gives up the whole parse, so the count need not be put back on this path.
    if (!Deeper()) return std::nullopt;
    std::optional<Node> operand = Negated(property, inherited);
    --depth_;
    if (!operand) return std::nullopt;
    Node node;
    node.kind = Node::Kind::Not;
    node.operands.push_back(std::move(*operand));
    return node;
  }

  std::optional<Operator> TakeOperator() {
    SkipSpaces();
    const std::u16string_view rest = text_.substr(position_);
    // The two-character spellings come first; otherwise «<=» would be taken as «<» and leave the
    // «=» behind.
    for (const auto& [spelling, comparison] :
         {std::pair{std::u16string_view(u"<>"), Operator::NotEqual},
          std::pair{std::u16string_view(u"<="), Operator::LessOrEqual},
          std::pair{std::u16string_view(u">="), Operator::GreaterOrEqual},
          std::pair{std::u16string_view(u"="), Operator::Equal}, std::pair{std::u16string_view(u"<"), Operator::Less},
          std::pair{std::u16string_view(u">"), Operator::Greater}}) {
      if (rest.substr(0, spelling.size()) != spelling) continue;
      position_ += spelling.size();
      SkipSpaces();
      return comparison;
    }
    return std::nullopt;
  }

  std::optional<Node> Primary(Property property, Operator inherited) {
    const bool inRestriction = property != Property::None;
    Operator comparison = inherited;
    if (inRestriction) {
      // A value's own operator wins over the inherited one: in «=(.jpg OR <>.png)» the first value
      // gets Equal, the second NotEqual.
      if (const std::optional<Operator> taken = TakeOperator()) comparison = *taken;
    }
    SkipSpaces();
    if (Peek() == u'(') {
      ++position_;
      if (AtGroupEnd()) return std::nullopt;  // an empty group
      if (!Deeper()) return std::nullopt;
      std::optional<Node> group = Chain(property, comparison);
      --depth_;
      SkipSpaces();
      if (!group || Peek() != u')') return std::nullopt;
      ++position_;
      return group;
    }
    std::optional<std::u16string> value = Value();
    if (!value) return std::nullopt;
    Node node;
    if (inRestriction) {
      node.kind = property == Property::Extension ? Node::Kind::ExtensionIs : Node::Kind::Nothing;
      node.comparison = comparison;
      node.text = std::move(*value);
      return node;
    }
    // The colon must follow at once: «name :x» yields the word name, and then fails because no
    // value can start with a colon.
    if (Peek() == u':') return Condition(*value);
    node.kind = Node::Kind::NameContains;
    node.text = std::move(*value);
    return node;
  }

  // «property:restriction»; a property the simulation does not know matches nothing.
  std::optional<Node> Condition(std::u16string_view name) {
    ++position_;  // the colon
    const Property property = EqualsIgnoringCase(name, ExtensionProperty) ? Property::Extension : Property::Unknown;
    SkipSpaces();
    if (AtEnd()) return std::nullopt;
    // Negated, not Chain, reads a single value or group, so in «System.FileExtension:.jpg OR .png»
    // the .png is a separate term matched against the name.
    std::optional<Node> restriction = Negated(property, Operator::StartsWith);
    if (!restriction || property == Property::Extension) return restriction;
    // The restriction was parsed only to reject bad syntax and to move past it. Its tree is
    // dropped because «Other:-x» would otherwise be a Not over Nothing and match each file.
    Node nothing;
    nothing.kind = Node::Kind::Nothing;
    return nothing;
  }

  // A quoted phrase or a bare word; a keyword is no value.
  std::optional<std::u16string> Value() {
    SkipSpaces();
    if (AtEnd()) return std::nullopt;
    if (Peek() == u'"') {
      // There is no escape for a quote inside a phrase. An empty phrase is accepted, and as a name
      // term it is contained in each name.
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
    // Only bare words are refused; a quoted "OR" has already returned above as a plain value.
    if (word == u"OR" || word == u"AND" || word == u"NOT") return std::nullopt;
    position_ = end;
    return std::u16string(word);
  }

  std::u16string_view text_;
  std::size_t position_ = 0;
  std::size_t depth_ = 0;
};

// The dot is part of the result: archive.tar.gz gives .gz and README gives nothing. A value
// therefore needs its dot too, as «=jpg» equals no extension.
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

// Negative, zero or positive as a sorts before, with or after b, ignoring case.
int CompareIgnoringCase(std::u16string_view a, std::u16string_view b) {
  for (std::size_t at = 0; at < a.size() && at < b.size(); ++at) {
    const char16_t left = FoldCase(a[at]);
    const char16_t right = FoldCase(b[at]);
    if (left != right) return left < right ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The file's extension is the left side, so «<.m» holds for .jpg; a file with no extension has an
// empty one, which sorts before each non-empty value.
bool Compares(Operator comparison, std::u16string_view actual, std::u16string_view value) {
  switch (comparison) {
    case Operator::StartsWith:
      return actual.size() >= value.size() && EqualsIgnoringCase(actual.substr(0, value.size()), value);
    case Operator::Equal:
      return EqualsIgnoringCase(actual, value);
    case Operator::NotEqual:
      return !EqualsIgnoringCase(actual, value);
    case Operator::Less:
      return CompareIgnoringCase(actual, value) < 0;
    case Operator::Greater:
      return CompareIgnoringCase(actual, value) > 0;
    case Operator::LessOrEqual:
      return CompareIgnoringCase(actual, value) <= 0;
    case Operator::GreaterOrEqual:
      return CompareIgnoringCase(actual, value) >= 0;
  }
  return false;
}

bool Matches(const Node& node, std::u16string_view fileName) {
  switch (node.kind) {
    case Node::Kind::All:
      return true;
    case Node::Kind::Nothing:
      return false;
    case Node::Kind::Chain: {
      bool matched = Matches(node.operands.front(), fileName);
      for (std::size_t next = 1; next < node.operands.size(); ++next) {
        const bool orWith = node.joinedByOr[next - 1];
        // Skips a single operand instead of leaving the loop, since a later join can still change
        // the result: in «a OR b AND c» with a true, b is skipped but c is tested.
        if (orWith ? matched : !matched) continue;  // the left side decides alone
        matched = Matches(node.operands[next], fileName);
      }
      return matched;
    }
    case Node::Kind::Not:
      return !Matches(node.operands.front(), fileName);
    case Node::Kind::ExtensionIs:
      return Compares(node.comparison, ExtensionOf(fileName), node.text);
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
