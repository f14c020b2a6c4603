#include "sim/classes/search_filter.h"

#include <algorithm>

#include "sim/classes/text.h"

namespace quillon::sim::classes {

namespace {

constexpr std::u16string_view ExtensionProperty = u"System.FileExtension:";
constexpr std::u16string_view PropertyPrefix = u"System.";

bool StartsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

void SkipSpaces(std::u16string_view& text) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
}

std::u16string_view Trimmed(std::u16string_view text) {
  SkipSpaces(text);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  return text;
}

// One value: a quoted phrase or a bare word.
std::optional<std::u16string> ReadValue(std::u16string_view& text) {
  SkipSpaces(text);
  if (text.empty()) return std::nullopt;
  if (text.front() == u'"') {
    const std::size_t close = text.find(u'"', 1);
    if (close == std::u16string_view::npos) return std::nullopt;
    std::u16string value(text.substr(1, close - 1));
    text.remove_prefix(close + 1);
    return value;
  }
  std::size_t end = 0;
  while (end < text.size() && text[end] != u' ' && text[end] != u'(' && text[end] != u')' && text[end] != u'"') ++end;
  if (end == 0) return std::nullopt;
  std::u16string value(text.substr(0, end));
  text.remove_prefix(end);
  return value;
}

std::optional<SearchFilter> ParseExtensions(std::u16string_view text) {
  if (!text.empty() && text.front() == u'=') text.remove_prefix(1);
  SkipSpaces(text);
  SearchFilter filter{SearchFilter::Kind::Extensions, {}, {}};
  const bool grouped = !text.empty() && text.front() == u'(';
  if (grouped) text.remove_prefix(1);
  for (;;) {
    std::optional<std::u16string> value = ReadValue(text);
    if (!value) return std::nullopt;
    filter.extensions.push_back(std::move(*value));
    SkipSpaces(text);
    if (!grouped || text.empty() || text.front() == u')') break;
    // Values are joined by OR; two values side by side would ask for both at once.
    if (text.substr(0, 3) != u"OR " && text.substr(0, 3) != u"OR\"") return std::nullopt;
    text.remove_prefix(2);
  }
  if (grouped) {
    if (text.empty() || text.front() != u')') return std::nullopt;
    text.remove_prefix(1);
  }
  if (!Trimmed(text).empty()) return std::nullopt;
  return filter;
}

std::optional<SearchFilter> ParseText(std::u16string_view text) {
  if (std::count(text.begin(), text.end(), u'"') % 2 != 0) return std::nullopt;
  int depth = 0;
  for (const char16_t unit : text) {
    depth += unit == u'(' ? 1 : unit == u')' ? -1 : 0;
    if (depth < 0) return std::nullopt;
  }
  if (depth != 0) return std::nullopt;
  std::u16string words;
  for (const char16_t unit : text) {
    if (unit != u'"') words += unit;
  }
  const std::u16string_view trimmed = Trimmed(words);
  if (trimmed.empty()) return SearchFilter{};
  return SearchFilter{SearchFilter::Kind::Text, {}, std::u16string(trimmed)};
}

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

}  // namespace

std::optional<SearchFilter> ParseSearchFilter(std::u16string_view filter) {
  const std::u16string_view text = Trimmed(filter);
  if (text.empty()) return SearchFilter{};
  if (StartsWithIgnoringCase(text, ExtensionProperty)) return ParseExtensions(text.substr(ExtensionProperty.size()));
  // A property the query does not know.
  if (StartsWithIgnoringCase(text, PropertyPrefix)) return std::nullopt;
  return ParseText(text);
}

bool FilterMatches(const SearchFilter& filter, std::u16string_view fileName) {
  switch (filter.kind) {
    case SearchFilter::Kind::All:
      return true;
    case SearchFilter::Kind::Extensions: {
      const std::u16string_view extension = ExtensionOf(fileName);
      return std::any_of(filter.extensions.begin(), filter.extensions.end(),
                         [&](const std::u16string& wanted) { return EqualsIgnoringCase(wanted, extension); });
    }
    case SearchFilter::Kind::Text:
      return ContainsIgnoringCase(fileName, filter.text);
  }
  return false;
}

}  // namespace quillon::sim::classes
